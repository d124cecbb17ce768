// The shortcut maker: writes a shell link (".lnk") to a program, into a folder the caller
// names or into the Start menu or the desktop of all users, as the system's known folders
// give them.
#pragma once
#include <string>

// Texts are UTF-8; a null text and "" are the same. Folder, when not empty, receives the link
// and the last three parameters are ignored; otherwise OnDesktop puts the link on the public
// desktop and InStartMenu in StartMenuSubfolder below the all-users Start menu (the Start menu
// wins when both are set). A StartMenuSubfolder below "programmes" that the Start menu lacks
// goes below its programs folder instead; the last level of the link's folder is made when
// missing. An empty WorkingFolder becomes the folder part of Target.
// Returns whether the link was saved: false with no flag, when the system knows no such
// folder, when the link's folder cannot be made, when it or the link's file is a link or
// reparse point (the program runs elevated and follows none), or when the save fails. The
// platform's OLE and interface-cast errors pass through. COM must be open on the thread.
bool CreateShortcut(const char* LinkName, const char* Target, const char* Arguments,
                    const char* WorkingFolder, const char* Folder, const char* StartMenuSubfolder,
                    bool InStartMenu, bool OnDesktop);

// The file CreateShortcut would save with the same arguments, found the same way; nothing is
// made. Empty when the system gives no folder for it.
std::string ShortcutFileName(const char* LinkName, const char* Folder,
                             const char* StartMenuSubfolder, bool InStartMenu, bool OnDesktop);
