/*
 * Tests the message table: texts come back as code-page bytes, error codes map to texts, and the
 * lookup function can be swapped out.
 */
#include "common/messages.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace folio {
namespace {

TEST(Messages, TextsAreCodePageBytes) {
  EXPECT_EQ(Message(202), "OK");
  EXPECT_EQ(ToUtf8(Message(236)), "Impossible d'accéder à des données de ressources.");
  EXPECT_EQ(ToUtf8(Message(329)), "Impossible de changer le type de la variable globale \"%s\".");
  // An id with no text gives an empty string rather than failing.
  EXPECT_EQ(Message(243), "");  // an id without a string
}

TEST(Messages, ErrorTextTable) {
  struct Case {
    int code;
    const char* utf8;
  } cases[] = {
      {0, ""},
      {2, "Fichier introuvable !"},
      {5, "Accès refusé !"},
      {100, "Erreur de lecture sur le disque ! Le fichier est peut-être endommagé."},
      {10001, "Impossible de créer un fichier temporaire !"},
      {7, "Erreur inconnue n°7"},
      {-3, "Erreur inconnue n°-3"},
  };
  // Code 0 gives empty text, and any code not in the table, even a negative one, gives a generic
  // text with the number in it.
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(ErrorText(c.code)), c.utf8) << c.code;
}

std::string Replacement(int id) { return "msg" + std::to_string(id); }

TEST(Messages, LookupIsReplaceable) {
  MessageFunction old = SetMessageFunction(&Replacement);
  EXPECT_EQ(Message(204), "msg204");
  // ErrorText goes through the same lookup, and error code 2 maps to message id 204.
  EXPECT_EQ(ErrorText(2), "msg204");
  // SetMessageFunction returns the previous function. Setting it back keeps the swap from
  // affecting later tests.
  SetMessageFunction(old);
  EXPECT_EQ(Message(204), "Fichier introuvable !");
  // The expected text is converted with FromUtf8 because messages are code-page bytes and not
  // UTF-8.
  EXPECT_EQ(FormatMessage(239, "3"), FromUtf8("Cette action nécessite 3 paramètre(s)."));
}

}  // namespace
}  // namespace folio
