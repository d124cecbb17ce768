#!/usr/bin/env python3
"""check_resources.py EXE VERSION COPYRIGHT: reads a Windows executable's resources from its
file, as the system's loader finds them (PE resource directory), and checks the application
manifest (type 24, id 1) and the version information (type 16, id 1) that Windows 10 and 11
read: the execution level that makes the system ask for administrator rights, the DPI
awareness, the systems declared supported, and the French block of version texts.

Prints one line per check and exits 1 when one fails.
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

MANIFEST_TYPE, VERSION_TYPE = 24, 16
FRENCH = 0x040C
WINDOWS_1252 = 1252
# The supportedOS identifiers that Microsoft's "Application manifests" page gives.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

failures = []


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what)
    if not condition:
        failures.append(what)


class Image:
    """The sections of a PE file, to read what a relative virtual address points at."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)  # PE32 or PE32+
        self.resources = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        self.sections = [struct.unpack_from("<8xIIII", data, optional + optional_size + 40 * i)
                         for i in range(sections)]

    def offset(self, rva):
        for virtual_size, virtual_address, raw_size, raw_offset in self.sections:
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return raw_offset + rva - virtual_address
        raise ValueError("address %#x is in no section" % rva)

    def directory(self, offset):
        """The entries of one resource directory: (name or id, offset, is a directory)."""
        base = self.offset(self.resources)
        named, numbered = struct.unpack_from("<12xHH", self.data, base + offset)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, base + offset + 16 + 8 * i)
            if name & 0x80000000:
                length = struct.unpack_from("<H", self.data, base + (name & 0x7FFFFFFF))[0]
                start = base + (name & 0x7FFFFFFF) + 2
                name = self.data[start:start + 2 * length].decode("utf-16-le")
            yield name, target & 0x7FFFFFFF, bool(target & 0x80000000)

    def resource(self, kind, identifier):
        """{language: bytes} of the resource kind/identifier."""
        found = {}
        for type_name, type_offset, _ in self.directory(0):
            if type_name != kind:
                continue
            for name, name_offset, _ in self.directory(type_offset):
                if name != identifier:
                    continue
                base = self.offset(self.resources)
                for language, entry, _ in self.directory(name_offset):
                    rva, size = struct.unpack_from("<II", self.data, base + entry)
                    found[language] = self.data[self.offset(rva):self.offset(rva) + size]
        return found


def version_nodes(data, start=0):
    """The tree of a VS_VERSIONINFO block: (key, value bytes, value is text, children)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, start)
    end = start + length
    key_end = start + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[start + 6:key_end].decode("utf-16-le")
    position = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if is_text else value_length
    value = data[position:position + value_bytes]
    position = (position + value_bytes + 3) & ~3
    children = []
    while position < end:
        child = version_nodes(data, position)
        children.append(child[0])
        position = (position + child[1] + 3) & ~3
    return (key, value, bool(is_text), children), length


def check_manifest(image):
    manifests = image.resource(MANIFEST_TYPE, 1)
    check(len(manifests) == 1, "one manifest, type 24 id 1 (%d found)" % len(manifests))
    if len(manifests) != 1:
        return
    root = ElementTree.fromstring(next(iter(manifests.values())))
    check(root.tag == ASM_V1 + "assembly", "the manifest is an assembly")
    levels = root.findall(".//%strustInfo/%ssecurity/%srequestedPrivileges/"
                          "%srequestedExecutionLevel" % ((ASM_V3,) * 4))
    check([(e.get("level"), e.get("uiAccess")) for e in levels] ==
          [("requireAdministrator", "false")],
          "the execution level is requireAdministrator without UI access (%s)" %
          [e.attrib for e in levels])
    declared = [e.get("Id").lower() for e in
                root.findall(".//%sapplication/%ssupportedOS" % (COMPATIBILITY, COMPATIBILITY))]
    check(sorted(declared) == sorted(SUPPORTED_OS),
          "supportedOS names %s" % ", ".join(SUPPORTED_OS.get(i, i) for i in declared))
    settings = root.find(".//%sapplication/%swindowsSettings" % (ASM_V3, ASM_V3))
    aware = settings.find(SETTINGS_2005 + "dpiAware") if settings is not None else None
    awareness = settings.find(SETTINGS_2016 + "dpiAwareness") if settings is not None else None
    check(awareness is not None and
          awareness.text.replace(" ", "").lower().split(",")[0] == "permonitorv2",
          "DPI awareness is per monitor (v2) first")
    check(aware is not None and aware.text.strip().lower() == "true",
          "where that is unknown, the program is aware of the system's DPI")


def check_version(image, version, copyright):
    blocks = image.resource(VERSION_TYPE, 1)
    check(list(blocks) == [FRENCH], "one version resource, in French (%s)" %
          [hex(language) for language in blocks])
    if FRENCH not in blocks:
        return
    (key, fixed, _, children), _ = version_nodes(blocks[FRENCH])
    check(key == "VS_VERSION_INFO", "the block is VS_VERSION_INFO")
    signature, _, ms, ls, product_ms, product_ls = struct.unpack_from("<IIIIII", fixed)
    numbers = tuple(int(n) for n in version.split(".")) + (0,)
    as_quad = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    check(signature == 0xFEEF04BD and as_quad == numbers[:4] and
          (product_ms, product_ls) == (ms, ls),
          "file and product versions are %s (%s)" % (version, as_quad))
    file_type = struct.unpack_from("<I", fixed, 36)[0]
    check(file_type == 1, "the file is an application (VFT_APP)")
    nodes = {child[0]: child for child in children}
    tables = {table[0]: table for table in nodes.get("StringFileInfo", ("", b"", 0, []))[3]}
    check(list(tables) == ["040C04E4"], "one table of texts, French in Windows-1252 (%s)" %
          list(tables))
    texts = {entry[0]: entry[1].decode("utf-16-le").rstrip("\0")
             for entry in tables.get("040C04E4", ("", b"", 0, []))[3]}
    expected = {"CompanyName": "Tirvo", "ProductName": "Vardeline",
                "OriginalFilename": "Vardeline.exe", "InternalName": "Vardeline",
                "FileVersion": version, "ProductVersion": version, "LegalCopyright": copyright}
    for name, value in expected.items():
        check(texts.get(name) == value, "%s reads %r (%r)" % (name, value, texts.get(name)))
    check(texts.get("FileDescription", "").startswith("Installation de Vardeline"),
          "the description is French (%r)" % texts.get("FileDescription"))
    translations = [struct.unpack("<HH", t[1]) for t in nodes.get("VarFileInfo", ("", b"", 0,
                                                                                  []))[3]
                    if t[0] == "Translation"]
    check(translations == [(FRENCH, WINDOWS_1252)],
          "the translation is French, code page 1252 (%s)" % translations)


def main():
    path, version, copyright = sys.argv[1:4]
    image = Image(open(path, "rb").read())
    check_manifest(image)
    check_version(image, version, copyright)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
