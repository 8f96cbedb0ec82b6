/*
 * Builds little-endian WMF and EMF byte images by hand. Both are made of a fixed list of drawing
 * records plus a header whose size, count and largest-record fields are computed from those
 * records. The shape structs can overwrite single size fields or drop the end record, so that
 * readers meet inconsistent files.
 */
#include "support/MetafileFixtures.h"

#include <algorithm>
#include <vector>

namespace morvell::test {

namespace {

// Appends little-endian words. W32 writes the low 16 bits, then the high 16 bits.
struct Le {
    std::string bytes;
    Le& W16(int v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
        return *this;
    }
    Le& W32(std::int64_t v) {
        return W16(static_cast<int>(v & 0xFFFF)).W16(static_cast<int>((v >> 16) & 0xFFFF));
    }
};

} // namespace

std::string MakeWmf(const WmfShape& shape) {
    struct Record {
        int function;
        std::vector<int> params; // 16-bit words
    };
    const std::vector<Record> records = {
        {0x020B, {0, 0}},                 // SetWindowOrg(y, x)
        {0x020C, {100, 200}},             // SetWindowExt(y, x)
        {0x02FC, {0, 0x00FF, 0x0000, 0}}, // CreateBrushIndirect: solid, red
        {0x012D, {0}},                    // SelectObject(0)
        {0x041B, {90, 90, 10, 10}},       // Rectangle(bottom, right, top, left)
        {0x0418, {90, 190, 10, 110}},     // Ellipse(bottom, right, top, left)
        {0x0000, {}},                     // end of file
    };
    Le body;
    int maxWords = 0;
    for (const Record& r : records) {
        // A WMF record is a 32-bit size in words, a function word and its parameters. The sizes
        // here are 5, 5, 7, 4, 7, 7 and 3 words, giving 38 body words and a largest record of 7.
        int words = 3 + static_cast<int>(r.params.size());
        maxWords = std::max(maxWords, words);
        // The override changes only the written size. maxWords has already been taken from the
        // true size.
        if (r.function == 0x041B && shape.recordWordsOverride) words = shape.recordWordsOverride;
        body.W32(words).W16(r.function);
        for (int p : r.params) body.W16(p);
    }
    Le out;
    if (shape.placeable) {
        Le head;
        // The 20-byte placeable header: a 32-bit key, a handle word, a bounding box from (0, 0) to
        // (right, bottom), units per inch and a reserved 32-bit word.
        head.W32(0x9AC6CDD7).W16(0).W16(0).W16(0).W16(shape.right).W16(shape.bottom).W16(shape.inch).W32(0);
        // The checksum XORs the header's ten 16-bit words and follows them.
        int checksum = 0;
        for (std::size_t i = 0; i < 20; i += 2)
            checksum ^= static_cast<unsigned char>(head.bytes[i]) |
                        (static_cast<unsigned char>(head.bytes[i + 1]) << 8);
        out.bytes = head.bytes;
        out.W16(checksum);
    }
    // The 9 words of the standard header plus the body. With the default records that is 9 + 38 =
    // 47.
    const std::int64_t totalWords = 9 + static_cast<std::int64_t>(body.bytes.size()) / 2;
    out.W16(1)
        .W16(9)
        .W16(0x0300)
        .W32(totalWords)
        .W16(1)
        .W32(shape.maxRecordOverride ? shape.maxRecordOverride : maxWords)
        .W16(0);
    return out.bytes + body.bytes;
}

std::string MakeEmf(const EmfShape& shape) {
    Le records;
    records.W32(39).W32(24).W32(1).W32(0).W32(0x0000FF00).W32(0); // CreateBrushIndirect: green
    records.W32(37).W32(12).W32(1);                               // SelectObject(1)
    records.W32(43)
        .W32(shape.rectangleBytesOverride ? shape.rectangleBytesOverride : 24)
        .W32(10)
        .W32(10)
        .W32(90)
        .W32(90);                                              // Rectangle
    records.W32(42).W32(24).W32(110).W32(10).W32(190).W32(90); // Ellipse
    for (int i = 0; i < shape.extraRecords; ++i) records.W32(37).W32(12).W32(1);
    if (shape.withEof) records.W32(14).W32(20).W32(0).W32(16).W32(20); // EOF
    // The 88-byte header record counts in the total size. The default records take 24 + 12 + 24 +
    // 24 + 20 bytes, so the total is 192.
    const std::int64_t total = 88 + static_cast<std::int64_t>(records.bytes.size());
    Le header;
    header.W32(1).W32(88);
    header.W32(0).W32(0).W32(shape.right).W32(shape.bottom); // bounds
    header.W32(0).W32(0).W32(5291).W32(2619);                // frame, 0.01 mm
    // The record count includes the header: 6 with the end record, 5 without it, plus one for each
    // extra record.
    header.W32(0x464D4520).W32(0x10000).W32(total).W32((shape.withEof ? 6 : 5) + shape.extraRecords);
    header.W16(2).W16(0).W32(0).W32(0).W32(0);   // handles, description, palette
    header.W32(1024).W32(768).W32(270).W32(203); // device, millimetres
    return header.bytes + records.bytes;
}

} // namespace morvell::test
