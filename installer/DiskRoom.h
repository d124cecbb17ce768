// The room an install needs on a volume, checked before anything is written there: a disk
// too full refuses the install with what is missing, and leaves the temporary folder and the
// installed pack as they were.
#pragma once
#include "archive/ZipRead.h"
#include <cstdint>
#include <string>

// What a file of size bytes takes: whole allocation units, and a margin for the file system's
// own records.
uint64_t RoomForFile(uint64_t size);

// What the listed members take below the install folder while they are put in place: each
// file whole beside the old one it replaces (which is deleted only at the end), and a margin.
uint64_t RoomForMembers(const MemberList& list);

// Raises the platform's error when the volume that holds folder has less than needed bytes
// free, naming the folder and how much is missing. A volume whose free space the system does
// not tell is not refused: the install's own rollback still guards it.
void RefuseShortRoom(const std::string& folder, uint64_t needed);
