// The memory form of an object: the bytes of clipboard and undo copies.

#include "objects/TOVKoggetto.h"

#include "objects/ObjectTexts.h"
#include "objects/TOVKoggettoDetail.h"
#include "platform/LittleEndian.h"
#include "platform/Messages.h"

namespace morvell {

using K = TOggettiHel;
using namespace oggetto;

// --- memory form ---------------------------------------------------------------------------

void TOVKoggetto::WriteToStream(std::string& out) const {
    // The layout is: index, kind byte, the fixed-size record, name length and name, data length, a
    // zero, the data, then extra length and extra. ReadFromStream reads the fields in exactly this
    // order.
    AppendI32(out, m_index);
    out += static_cast<char>(static_cast<std::uint8_t>(m_kind));
    out.append(reinterpret_cast<const char*>(m_record.Bytes().data()), OVKRecord::kSize);
    AppendI32(out, static_cast<std::int32_t>(m_fileName.size()));
    out += m_fileName;
    std::string data;
    std::vector<std::string> problems; // a copy without its data is still a copy
    WriteData(data, false, &problems);
    AppendI32(out, static_cast<std::int32_t>(data.size()));
    AppendI32(out, 0);
    out += data;
    const std::string& extra = Extra();
    AppendI32(out, static_cast<std::int32_t>(extra.size()));
    out += extra;
}

bool TOVKoggetto::ReadFromStream(ByteSpan in, std::size_t& pos) {
    // Written as a subtraction so that pos + n cannot overflow; a pos past the end is never enough
    // for any read.
    auto need = [&](std::size_t n) { return pos <= in.size() && in.size() - pos >= n; };
    auto readI32 = [&](std::int32_t& v) {
        if (!need(4)) return false;
        v = le::I32(in, static_cast<std::int64_t>(pos));
        pos += 4;
        return true;
    };
    auto bytes = [&](std::size_t n) {
        std::string s(reinterpret_cast<const char*>(in.data()) + pos, n);
        pos += n;
        return s;
    };
    std::int32_t index = 0;
    if (!readI32(index) || !need(1 + OVKRecord::kSize)) return false;
    const auto kindByte = in[pos++];
    // A kind byte outside the enumeration is read as none.
    const auto kind = kindByte < kKindCount ? static_cast<K>(kindByte) : K::none;
    // An object that is already registered keeps its index and kind, whatever the stream says.
    if (m_registered && kind != m_kind) {
        Msg().Error(objtext::kWrongKindInMemoryForm);
        // The object stays in its list under its own kind; only its contents are replaced.
    } else if (!m_registered) {
        m_index = index;
        m_kind = kind;
    }
    for (int i = 0; i < OVKRecord::kSize; ++i) m_record.SetU8(i, in[pos + static_cast<std::size_t>(i)]);
    pos += OVKRecord::kSize;
    // The record bytes have changed, so m_fields is reset.
    m_fields.reset();

    std::int32_t nameLength = 0;
    if (!readI32(nameLength)) return false;
    // A name length of zero or less leaves m_fileName as it was.
    if (nameLength > 0) {
        if (!need(static_cast<std::size_t>(nameLength))) return false;
        m_fileName = bytes(static_cast<std::size_t>(nameLength));
    }
    // Reached on truncated input after the record and name have already been replaced: the blocks
    // are dropped and false is returned.
    auto dropBlocks = [&] {
        m_data.reset();
        m_fileBacked = false;
        m_extra.reset();
        return false;
    };
    std::int32_t dataLength = 0, zero = 0;
    if (!readI32(dataLength) || !readI32(zero)) return dropBlocks();
    if (dataLength > 0) {
        if (!need(static_cast<std::size_t>(dataLength))) return dropBlocks();
        // Data read from the stream is held in memory, so the object is no longer file-backed.
        m_data = bytes(static_cast<std::size_t>(dataLength));
        m_fileBacked = false;
    }
    std::int32_t extraLength = 0;
    if (!readI32(extraLength)) return dropBlocks();
    if (extraLength > 0) {
        if (!need(static_cast<std::size_t>(extraLength))) return dropBlocks();
        m_extra = bytes(static_cast<std::size_t>(extraLength));
    }
    return true;
}

} // namespace morvell
