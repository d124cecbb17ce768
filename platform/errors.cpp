// The texts of the input/output errors, as the error box shows them.
#include "platform/errors.h"

namespace Platform {

std::string IoErrorText(uint32_t code) {
    switch (code) {
    case 2: return "Fichier introuvable";
    case 3: return "Nom de fichier incorrect";
    case 4: return "Trop de fichiers ouverts";
    case 5: return "Accès au fichier refusé";
    case 100: return "Lecture au-delà de la fin de fichier";
    case 39:  // ERROR_HANDLE_DISK_FULL
    case 112: // ERROR_DISK_FULL
    case ErrorDiskFull: return "Disque plein";
    case ErrorFolderInPlace: return "Un dossier porte ce nom";
    case 106: return "Saisie numérique incorrecte";
    default: {
        const std::string system = SystemMessage(code);
        return system.empty() ? "Erreur E/S " + std::to_string(code) : system;
    }
    }
}

} // namespace Platform
