#pragma once

namespace bw::test {

// Python that writes an empty table file with its memo file byte by byte:
// `empty_table(path, fields, codepage_mark)`, fields as (name, type,
// length, decimals). The header's first byte (0x30) is the table type that
// python-dbf then reads, detecting the format from the file, so a test
// names no table format. `spec_fields(text)` turns python-dbf's field list
// ("name C(20); when T; notes M") into such fields.
inline constexpr const char *EmptyTablePython = R"(
import struct, datetime
def empty_table(path, fields, codepage_mark=0x03):
    record = 1 + sum(length for _, _, length, _ in fields)
    header = 32 + 32 * len(fields) + 1 + 263
    memo = any(kind == 'M' for _, kind, _, _ in fields)
    today = datetime.date.today()
    out = struct.pack('<BBBBIHH16xBBxx', 0x30, today.year - 1900, today.month, today.day, 0, header, record,
                      0x02 if memo else 0x00, codepage_mark)
    offset = 1
    for name, kind, length, decimals in fields:
        out += struct.pack('<11scIBBB13x', name.upper().encode('ascii'), kind.encode('ascii'), offset, length,
                           decimals, 0)
        offset += length
    out += b'\x0d' + b'\x00' * 263
    with open(path, 'wb') as f:
        f.write(out)
    if memo:
        memo_ext = '.FPT' if path[-4:].isupper() else '.fpt'  # as the table's own extension
        with open(path[:-4] + memo_ext, 'wb') as f:
            f.write(struct.pack('>IHH', 512 // 64, 0, 64) + b'\x00' * 504)
def spec_fields(text):
    widths = {'I': 4, 'D': 8, 'T': 8, 'L': 1, 'M': 4}
    fields = []
    for part in text.split(';'):
        name, kind = part.split()
        size = kind[2:-1].split(',') if '(' in kind else []
        length = int(size[0]) if size else widths[kind[0]]
        decimals = int(size[1]) if len(size) > 1 else 0
        fields.append((name, kind[0], length, decimals))
    return fields
)";

} // namespace bw::test
