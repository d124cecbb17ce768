// The extract-all driver: the whole directory is listed and closed first, then each member
// is extracted in directory order. A member whose name is unsafe, or whose directory entry
// points to ZIP64 fields, is refused; every other member that fails leaves no output and
// the next one is tried.
#include "archive/ExtractAll.h"
#include "archive/MemberNames.h"
#include <string>

const char* RefusalReason(const MemberListItem& Item, const char* DestFolder) {
    if (Item.NameFault) return Item.NameFault;
    if (const char* reason = UnsafeNameReason(Item.Name)) return reason;
    if (Utf16Length(DestFolder) + Utf16Length(Item.Name) > MaxPathUnits)
        return "the path below the destination is longer than a Windows path (259 characters)";
    if (Item.Zip64)
        return "a ZIP64 entry (a size or offset of 0xFFFFFFFF, or a ZIP64 extra field), not "
               "supported";
    return nullptr;
}

bool ExtractListedMember(const char* ArchivePath, const char* DestFolder,
                         const MemberListItem& Item, UnzipResult& Result) {
    if (RefusalReason(Item, DestFolder)) return false;
    const std::string outputPath = DestFolder + Item.Name;
    const DeclaredSizes sizes{Item.CompressedSize, Item.UncompressedSize};
    Result = ResultOk;
    if (outputPath.ends_with('\\'))
        ForceFolders(outputPath.c_str());
    else
        Result = ExtractMember(ArchivePath, outputPath.c_str(), 0, int32_t(Item.LocalHeaderOffset),
                               0, 0, &sizes);
    return true;
}

int32_t ExtractAll(const char* ArchivePath, const char* DestFolder) {
    MemberList list;
    ForceFolders(DestFolder);
    if (!ListMembers(ArchivePath, list)) return ArchiveUnreadable;
    int32_t notExtracted = 0;
    for (const MemberListItem& item : list) {
        UnzipResult result = ResultOk;
        if (!ExtractListedMember(ArchivePath, DestFolder, item, result) || result != ResultOk)
            notExtracted++;
    }
    return notExtracted;
}
