// The help box. Its list of exit codes is the one of ExitCodes.h and of the README.
#include "installer/Usage.h"
#include "installer/ExitCodes.h"
#include "platform/application.h"

namespace {

constexpr const char* UsageText =
    "Options (/ ou -, majuscules ou minuscules)\u00A0:\n"
    "/SILENT\u2003installe en montrant la fenêtre, sans message\u00A0; elle se ferme à la fin\n"
    "/VERYSILENT ou /S\u2003installe sans fenêtre ni message\n"
    "/SUPPRESSMSGBOXES\u2003accepté (les modes silencieux n’affichent aucun message)\n"
    "/LOG=\"fichier\"\u2003écrit le journal de l’installation (UTF-8)\n"
    "/UNINSTALL\u2003désinstalle (le désinstalleur du dossier de Vardeline)\n"
    "/? ou /HELP\u2003affiche cette aide\n"
    "\n"
    "Codes de sortie\u00A0:\n"
    "0\u2003réussite\n"
    "1\u2003ligne de commande incorrecte\n"
    "2\u2003annulé par l’utilisateur\n"
    "3\u2003fichier temporaire non écrit\n"
    "4\u2003archive illisible ou altérée (rien n’est installé)\n"
    "5\u2003installation incomplète\n"
    "6\u2003raccourci non créé\n"
    "7\u2003installation impossible (dossier refusé, espace disque insuffisant)\n"
    "8\u2003désinstallation non enregistrée\n"
    "1618\u2003une autre installation est en cours\n"
    "3010\u2003désinstallation à finir au redémarrage (fichiers en cours d’utilisation)";

} // namespace

// Serves both a plain help request and a refused command line, told apart by Rejected alone: empty
// gives the help and Success; holding "/FOO", it puts a line naming /FOO and a blank line above
// the same help and returns BadCommandLine.
int ShowUsage(const CommandLine& line, InstallLog& log) {
    std::string text = UsageText;
    int code = ExitCodes::Success;
    if (!line.Rejected.empty()) {
        text = "Option inconnue ou mal formée\u00A0: " + line.Rejected + "\n\n" + text;
        code = ExitCodes::BadCommandLine;
        // Only a refusal is logged; plain help adds nothing to the log here.
        log.Line("Option inconnue ou mal formée : ", line.Rejected);
        log.Line("Code de sortie : ", std::to_string(code));
    }
    // A quiet run gets no box, so the log lines above and the returned code are all that tell of
    // the refusal.
    if (!line.Quiet()) Platform::ShowInformationBox(Platform::ApplicationTitle(), text);
    return code;
}
