/*
 * Maps runtime message ids to code-page texts through a lookup function that can be swapped at run
 * time. The built-in table is kept as UTF-8 literals and converted once, on the first built-in
 * lookup, into a hash map keyed by id. Message calls whichever function the atomic pointer holds,
 * and SetMessageFunction swaps it. ErrorText and FormatMessage both go through Message, so an
 * installed replacement also supplies their texts. ErrorText turns numeric error codes into
 * message ids, and FormatMessage fills in a single argument.
 */
#include "common/messages.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "common/codepage.h"

namespace folio {
namespace {

// Runtime messages of the player, as UTF-8 source text. Message() hands them
// out as code-page bytes.
struct MessageEntry {
  // Lookup key. The ids are not contiguous (235, 237 and 243 are absent, for example), so a lookup
  // that falls in a gap gets the empty string.
  int id;
  // UTF-8 literal. Some texts contain "%s", which FormatMessage fills in.
  const char* text;
};

// The order of the entries does not matter, because they are loaded into a map. If two entries
// shared an id, emplace would keep the first one.
constexpr MessageEntry kMessages[] = {
    {202, "OK"},
    {203, "Fonction DOS invalide !"},
    {204, "Fichier introuvable !"},
    {205, "Nom de fichier ou de répertoire invalide !"},
    {206, "Trop de fichiers sont ouverts !"},
    {207, "Accès refusé !"},
    {208, "Identificateur de fichier invalide !"},
    {209, "Pas assez de mémoire !"},
    {210, "Code d'accès au fichier invalide !"},
    {211, "Lecteur invalide !"},
    {212, "Impossible de supprimer le répertoire en cours."},
    {213, "Erreur de lecture sur le disque ! Le fichier est peut-être endommagé."},
    {214, "Le disque est plein !"},
    {215, "Format de fichier invalide !"},
    {216, "Le disque est protégé en écriture !"},
    {217, "Le disque est vide !"},
    {218, "Erreur de CRC dans les données !"},
    {219, "Erreur de positionnement sur le disque !"},
    {220, "Type de support inconnu !"},
    {221, "Secteur introuvable !"},
    {222, "L'imprimante n'a plus de papier !"},
    {223, "Erreur d'écriture sur le périphérique !"},
    {224, "Erreur de lecture sur le périphérique !"},
    {225, "Défaillance au niveau du matériel !"},
    {226, "Impossible de créer un fichier temporaire !"},
    {227, "Erreur inconnue n°"},
    {228, "Inconnu(e)"},
    {229, "Impossible de modifier la valeur d'une variable globale en lecture seule"},
    {230, "Ce module externe (Plug-in) est déjà installé !"},
    {231, "Ce n'est pas un module externe (Plug-in) de Folio !"},
    {232, "Ce fichier n'existe pas !"},
    {233, "Impossible de charger ce module externe (Plug-in) !"},
    {234, "Ce nom de module externe (Plug-in) entre en conflit avec un module déjà installé.|Veuillez contacter son vendeur."},
    {236, "Impossible d'accéder à des données de ressources."},
    {238, "Envoi d'un e-mail en cours. Voulez-vous annuler ?"},
    {239, "Cette action nécessite %s paramètre(s)."},
    {240, "La commande fait référence à un sous-programme qui n'existe pas."},
    {241, "Il manque des guillemets dans cette expression."},
    {242, "Erreur de syntaxe !"},
    {244, "La commande fait référence à une étiquette qui n'existe pas."},
    {245, "Il n'existe pas de fonction portant ce nom."},
    {246, "Cette page n'existe pas."},
    {247, "Je ne comprends pas cette commande !"},
    {248, "Connexion impossible avec l'hôte de messagerie :"},
    {249, "Aucun serveur de messagerie n'a été spécifié."},
    {250, "Action 'Envoyer un e-mail' (SendMail) annulée."},
    {251, "Cet objet n'existe pas."},
    {252, "Ce n'est pas un type d'information valide sur un objet."},
    {253, "Clé de la base de registre invalide !"},
    {254, "La commande de boucle requiert une variable."},
    {255, "Les actions de changement de page ne sont pas autorisées ici."},
    {256, "Ce n'est pas une application ! Essayez un autre fichier EXE."},
    {300, "Un fichier ne peut pas être copié sur lui-même."},
    {301, "Impossible de copier le fichier."},
    {303, "Le fichier n'existe pas."},
    {304, "Le chemin n'existe pas."},
    {316, "Impossible de supprimer ce dossier."},
    {320, "Entrée d'une valeur invalide. Utilisez ECHAP pour abandonner les modifications."},
    {321, "L'action %s ne peut pas provenir d'un lien de Navigateur Web."},
    {322, "Impossible d'initialiser le débogueur."},
    {323, "Cette équation mathématique contient une erreur de syntaxe."},
    {324, "\"%s\" n'est pas une valeur valide pour un nombre entier."},
    {325, "\"%s\" n'est pas une valeur monétaire valide."},
    {326, "\"%s\" n'est pas une valeur valide pour un nombre décimal."},
    {327, "\"%s\" n'est pas une valeur booléenne valide."},
    {328, "\"%s\" n'est pas une valeur valide pour une date."},
    {329, "Impossible de changer le type de la variable globale \"%s\"."},
    {330, "\"%s\" n'est pas un type de variable valide."},
    {331, "Impossible d'identifier la fenêtre principale de l'application."},
    {332, "Impossible de trouver l'application."},
    {333, "Une application est déjà liée à %s."},
    {334, "Cette application n'a pas de menu."},
    {335, "L'application n'accepte pas les fichiers déposés."},
    {336, "Touche invalide"},
    {337, "Caractère \"}\" manquant"},
    {338, "%s n'est pas un opérateur valide."},
    {339, "Un opérateur manque dans l'expression."},
    {340, "Expression invalide."},
    {341, "L'objet n'est pas accompagné d'un intitulé."},
    {342, "L'objet n'a pas de nom de fichier."},
    {343, "Cet item de menu n'existe pas."},
    {344, "Erreur de connexion Internet."},
    {345, "La navigation par page n'est pas autorisée en mode de test de page simple."},
    {346, "La commande Quitter n'est pas valide en dehors de la boucle."},
    {347, "Cet élément n'existe pas."},
    {348, "La commande requiert un objet visible."},
    {349, "Une seule commande Internet n'est possible à la fois."},
};

// The lambda runs once, on the first call; C++ static initialisation makes that first run
// thread-safe. FromUtf8 is therefore applied once per text and not on every lookup. Every call
// returns a copy of the stored string.
std::string BuiltInMessage(int id) {
  static const std::unordered_map<int, std::string> table = [] {
    std::unordered_map<int, std::string> t;
    for (const auto& e : kMessages) t.emplace(e.id, FromUtf8(e.text));
    return t;
  }();
  auto it = table.find(id);
  // An unknown id, such as 235 or 500, gives an empty string rather than an error.
  return it == table.end() ? std::string() : it->second;
}

// Atomic, so Message can run while SetMessageFunction swaps the pointer, without a lock. It starts
// at the built-in table and never holds null, because SetMessageFunction replaces nullptr with
// BuiltInMessage.
std::atomic<MessageFunction> g_message_function{&BuiltInMessage};

}  // namespace

// Loads the pointer once and calls that function, so a swap made during the call does not affect
// it.
std::string Message(int id) { return g_message_function.load()(id); }

MessageFunction SetMessageFunction(MessageFunction f) {
  // Returning the previous function lets a caller undo its change by passing that value back in.
  return g_message_function.exchange(f ? f : &BuiltInMessage);
}

// Calls the table directly and skips g_message_function, so an installed replacement cannot change
// what this returns.
std::string BuiltInMessageText(int id) { return BuiltInMessage(id); }

std::string ErrorText(int code) {
  struct Row {
    int code;
    int id;
  };
  // Error code to message id; 24 rows searched linearly. Example: code 5 gives message 207, and
  // code 7, which is not listed, falls through to the unknown-code text.
  static constexpr Row kRows[] = {
      {1, 203},   {2, 204},   {3, 205},   {4, 206},   {5, 207},   {6, 208},
      {8, 209},   {12, 210},  {15, 211},  {16, 212},  {100, 213}, {101, 214},
      {106, 215}, {150, 216}, {152, 217}, {154, 218}, {156, 219}, {157, 220},
      {158, 221}, {159, 222}, {160, 223}, {161, 224}, {162, 225}, {10001, 226}};
  // Code 0 means no error, so it gives empty text without a lookup.
  if (code == 0) return {};
  for (const auto& r : kRows)
    if (r.code == code) return Message(r.id);
  // Example: code 7 gives the text of message 227 followed by "7". Because this goes through
  // Message, an installed function that lacks 227 yields just "7".
  return Message(227) + std::to_string(code);
}

std::string FormatMessage(int id, std::string_view arg) {
  std::string text = Message(id);
  // Only the first "%s" is replaced. Text without one returns unchanged and drops arg, and an
  // unknown id gives an empty string. The replacement is not searched again, so a "%s" inside arg
  // stays as it is.
  size_t p = text.find("%s");
  if (p != std::string::npos) text.replace(p, 2, arg);
  return text;
}

}  // namespace folio
