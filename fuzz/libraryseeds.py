#!/usr/bin/env python3
"""Writes a few small library files as a seed corpus for fuzz_libraryfile.

Usage: python3 fuzz/libraryseeds.py <corpus folder>
"""
import os
import struct
import sys

TABLE = 256
BLOCK_BASE = 8000


def crc32_from_zero(data):
    # The program's CRC-32: reflected, register started at 0, no final inversion.
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ (0xEDB88320 if crc & 1 else 0)
    return crc


def library(entries, blocks, version=0x00030005, commit=None):
    header = bytearray(256)
    header[0:9] = b"NORVANTIS"
    struct.pack_into("<IIIII", header, 10, version, 256, 256, 4000, 2)
    if commit is not None:
        record = struct.pack("<IH", 0x5243564E, len(commit))
        for entry, value in commit:
            record += struct.pack("<HH", entry, value)
        record += struct.pack("<I", crc32_from_zero(record))
        header[46:46 + len(record)] = record
    table = bytearray(8000)
    for entry, value in entries.items():
        struct.pack_into("<H", table, 2 * entry, value)
    data = bytearray(header + table)
    for block in range(1, blocks + 1):
        data[BLOCK_BASE + 256 * block:] = bytes([block]) * 256
    return bytes(data)


def chain(first, length):
    entries = {}
    for i in range(length):
        block = first + i
        entries[block] = 0x7FFF if i == length - 1 else block + 1
    entries[first] |= 0x8000
    return entries


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    records = {**chain(1, 1), **chain(2, 2), **chain(4, 20)}
    seeds = {
        "empty": library({}, 0),
        "records": library(records, 23),
        # The table write of the last change was torn: the commit record holds it.
        "commit-record": library(chain(1, 1), 3, commit=[(2, 0x8003), (3, 0x7FFF)]),
        "old-version": library({}, 0, version=0x00020003),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
