#!/usr/bin/env python3
"""Writes the symbol file skyloom-lab dump reads for a Windows program built
with debugging information: its functions (from nm), its source lines (from
objdump's decoded DWARF line table) and its x64 unwind information (.pdata
and the UNWIND_INFO it points to), all at offsets from the image base.

    write_symbols.py NM OBJDUMP PROGRAM.exe OUT.sym
"""
import os
import struct
import subprocess
import sys

CHAIN_INFO = 0x4


def read_pe(data):
    """The image base, image size, time stamp, sections and exception directory."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    time_stamp = struct.unpack_from("<I", data, pe + 8)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise ValueError("not a 64-bit program")
    image_base = struct.unpack_from("<Q", data, optional + 24)[0]
    image_size = struct.unpack_from("<I", data, optional + 56)[0]
    directories = struct.unpack_from("<I", data, optional + 108)[0]
    exception = struct.unpack_from("<II", data, optional + 112 + 3 * 8) if directories > 3 else (0, 0)
    sections = []
    for i in range(sections_count):
        at = optional + optional_size + 40 * i
        name = data[at:at + 8].rstrip(b"\0").decode("latin-1")
        virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from("<IIII", data, at + 8)
        sections.append((name, virtual_address, max(virtual_size, raw_size), raw_offset, raw_size))
    return image_base, image_size, time_stamp, sections, exception


def reader(data, sections):
    def read(rva, size):
        for _, address, _, offset, raw in sections:
            if address <= rva and rva + size <= address + raw:
                return data[offset + rva - address:offset + rva - address + size]
        raise ValueError("offset 0x%x is not in the file" % rva)
    return read


def unwind_lines(data, sections, exception):
    read = reader(data, sections)
    rva, size = exception
    lines, infos = [], {}
    pending = []
    for i in range(size // 12):
        begin, end, info = struct.unpack("<III", read(rva + 12 * i, 12))
        if begin == 0 and end == 0:
            continue
        lines.append("unwind %x %x %x" % (begin, end, info))
        pending.append(info)
    while pending:
        info = pending.pop()
        if info in infos:
            continue
        head = read(info, 4)
        count = head[2]
        length = 4 + 2 * ((count + 1) & ~1)
        if (head[0] >> 3) & CHAIN_INFO:
            length += 12
            pending.append(struct.unpack("<III", read(info + length - 12, 12))[2])
        infos[info] = read(info, length).hex()
    lines += ["info %x %s" % (info, infos[info]) for info in sorted(infos)]
    return lines


def function_lines(nm, program, image_base, sections):
    text = subprocess.run([nm, "-C", "--defined-only", program], check=True, capture_output=True, text=True).stdout
    starts = {}
    for line in text.splitlines():
        parts = line.split(" ", 2)
        if len(parts) != 3 or parts[1] not in ("t", "T") or parts[2].startswith("."):
            continue
        address = int(parts[0], 16) - image_base
        # Of several names for one place, the global one.
        if address not in starts or parts[1] == "T":
            starts[address] = parts[2]
    ordered = sorted(starts)
    lines = []
    for i, start in enumerate(ordered):
        section_end = next((address + size for _, address, size, _, _ in sections if address <= start < address + size), None)
        if section_end is None:
            continue
        end = min(ordered[i + 1], section_end) if i + 1 < len(ordered) else section_end
        lines.append("func %x %x %s" % (start, end - start, starts[start]))
    return lines


def source_lines(objdump, program, image_base):
    text = subprocess.run([objdump, "--dwarf=decodedline", program], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in text.splitlines():
        parts = line.split()
        if len(parts) < 3 or not parts[2].startswith("0x"):
            continue
        address = int(parts[2], 16)
        if address < image_base:
            continue  # code the linker left out
        number = parts[1]
        # The end of a sequence: what follows is no line's.
        rows.append((address - image_base, int(number) if number.isdigit() else 0, parts[0]))
    rows.sort(key=lambda row: row[0])
    lines, last = [], None
    for offset, number, name in rows:
        if last is not None and last[1:] == (number, name):
            continue
        lines.append("line %x %d %s" % (offset, number, name))
        last = (offset, number, name)
    return lines


def main():
    nm, objdump, program, out = sys.argv[1:5]
    with open(program, "rb") as f:
        data = f.read()
    image_base, image_size, time_stamp, sections, exception = read_pe(data)
    lines = ["skyloom symbols 1", "module %x %x %s" % (time_stamp, image_size, os.path.basename(program))]
    lines += function_lines(nm, program, image_base, sections)
    lines += source_lines(objdump, program, image_base)
    lines += unwind_lines(data, sections, exception)
    with open(out + ".new", "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(out + ".new", out)


if __name__ == "__main__":
    main()
