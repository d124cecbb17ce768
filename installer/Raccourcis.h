// The shortcut maker: writes a shell link (".lnk") to a program, into a folder the caller
// names or into the current user's desktop or Start-menu folder as the registry gives them.
#pragma once

// Texts are UTF-8; a null text and "" are the same. Folder, when not empty, receives the link
// and the last three parameters are ignored; otherwise OnDesktop puts the link on the
// desktop and InStartMenu in StartMenuSubfolder below the Start menu (the Start menu wins
// when both are set), and with no flag, or no shell folder in the registry, no link is
// written. A StartMenuSubfolder below "programmes" that the Start menu lacks goes below the
// programs folder instead (its "Programs" value), its last level made when missing. An empty
// WorkingFolder becomes the folder part of Target. Failures of the link's setters, of its save and
// of the folder creation are not reported; the platform's OLE, interface-cast and registry errors
// pass through. COM must be open on the thread.
void CreateShortcut(const char* LinkName, const char* Target, const char* Arguments,
                    const char* WorkingFolder, const char* Folder, const char* StartMenuSubfolder,
                    bool InStartMenu, bool OnDesktop);
