// The player executable.
#include "startup/app/player_app.h"

int main(int argc, char** argv) { return folio::RunPlayer(argc, argv); }
