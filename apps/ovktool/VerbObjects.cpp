// ovktool's object verbs: the objects of an ebook, one object in full, the chapter tree, the
// property list, one attribute, and extraction of carried files. Each verb opens the ebook as
// the reader does; text from the ebook is printed as UTF-8 through the ebook's code page.
#include "PageText.h"
#include "Verbs.h"

#include "document/ChapterTree.h"
#include "document/TOVKset.h"
#include "objects/AttributeText.h"
#include "objects/FieldList.h"
#include "objects/SafeStoredName.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Messages.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

namespace ovktool {

namespace {

using morvell::TOggettiHel;
using morvell::TOVKoggetto;
using morvell::TOVKset;
using Json = nlohmann::ordered_json;

// The tool's own texts.
constexpr const char* kNoObject = "no object ";
constexpr const char* kUnknownKind = "unknown object kind ";
constexpr const char* kNoAttribute = "no attribute ";
constexpr const char* kNotAFile = " carries no file (only genLink and immagine objects do)";
constexpr const char* kNoStoredName = " has no stored file name";
constexpr const char* kDataOutsideFile = " has file data that lies outside the ebook";
constexpr const char* kNoFolder = " is not a folder";
constexpr const char* kCannotWrite = "cannot write ";
// How many "name (n).ext" names extract tries before it gives up.
constexpr int kMaxNameTries = 1000;

// Prints the reference as "0x" plus eight uppercase hex digits. Casting to unsigned turns a
// negative reference into its 32-bit pattern, so -1 prints as 0xFFFFFFFF; the 16-byte buffer holds
// those 10 characters and the terminator.
std::string RefText(std::int32_t ref) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(ref));
    return buf;
}

// The document's open prints its own boxes on stderr; a failed open is the verb's failure.
bool Open(TOVKset& doc, const std::string& path) { return doc.SetOVKFileName(path); }

// Every text taken from the ebook goes through this: its bytes are read in the ebook's own code
// page and come out as UTF-8.
std::string Utf8(TOVKset& doc, const std::string& bytes) {
    return morvell::CodePage::ToUtf8(bytes, doc.CharSet());
}

// Length of the data block without reading it: a file-backed block counts only when it lies
// inside the ebook, as only then can it be read.
std::int64_t DataLength(const TOVKset& doc, const TOVKoggetto& o) {
    if (!o.HasData()) return 0;
    // An in-memory block's length is simply the number of bytes it holds.
    if (!o.IsFileBacked()) return static_cast<std::int64_t>(o.DataBytes().size());
    const std::int64_t pos = o.FileBlockPosition(), len = o.FileBlockLength();
    // The check is written as len > size - pos rather than pos + len > size so the sum cannot
    // overflow. Example: file size 100, pos 90, len 20 gives 20 > 10, so the length counts as 0; a
    // negative position or length also gives 0.
    if (pos < 0 || len < 0 || pos > doc.FileSize() || len > doc.FileSize() - pos) return 0;
    return len;
}

// Only objects of these four kinds can hold a file that extract writes out; RunExtract refuses
// objects of every other kind.
bool CarriesFile(const TOVKoggetto& o) {
    switch (o.Kind()) {
    case TOggettiHel::genLink:
    case TOggettiHel::zipLink:
    case TOggettiHel::immagine:
    case TOggettiHel::mappaClic:
        return true;
    default:
        return false;
    }
}

// One JSON object per object. Because ordered_json keeps insertion order, the keys print in the
// order set here. extraLength is 0 when the object has no extra block.
Json Summary(TOVKset& doc, const TOVKoggetto& o) {
    Json j;
    j["ref"] = RefText(o.Reference());
    j["kind"] = static_cast<int>(o.Kind());
    j["kindName"] = std::string(morvell::KindName(o.Kind()));
    j["index"] = o.Index();
    j["free"] = o.IsFree();
    j["name"] = Utf8(doc, o.DisplayName());
    j["describe"] = Utf8(doc, o.Describe());
    j["storedFileName"] = Utf8(doc, o.StoredFileName());
    j["dataLength"] = DataLength(doc, o);
    j["extraLength"] = o.HasExtra() ? static_cast<std::int64_t>(o.Extra().size()) : 0;
    return j;
}

// A kind name is tried first, then a decimal number that must use the whole text and lie in [0,
// kKindCount). "3x" fails because used stops at 1. stoi throws on non-numbers and on values
// outside int; that is caught and gives nullopt.
std::optional<TOggettiHel> ParseKind(const std::string& text) {
    if (auto k = morvell::KindFromName(text)) return k;
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used == text.size() && n >= 0 && n < morvell::kKindCount) return static_cast<TOggettiHel>(n);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Both an unparsable reference and one with no object behind it give the same error, which quotes
// the text as the user typed it.
TOVKoggetto* FindObject(TOVKset& doc, const std::string& refText) {
    auto ref = ParseRef(refText);
    TOVKoggetto* o = ref ? doc.ObjectByRef(*ref) : nullptr;
    if (!o) morvell::Msg().Error(kNoObject + refText);
    return o;
}

// --- objects -----------------------------------------------------------------------------------

int RunObjects(const Args& args) {
    // Left empty, every kind is listed.
    std::optional<TOggettiHel> only;
    // --kind K is accepted only right after FILE; any argument count other than 1 or this form is
    // a usage error.
    if (args.size() == 3 && args[1] == "--kind") {
        only = ParseKind(args[2]);
        if (!only) {
            morvell::Msg().Error(kUnknownKind + args[2]);
            return 1;
        }
    } else if (args.size() != 1) {
        return UsageError("objects");
    }
    TOVKset doc;
    if (!Open(doc, args[0])) return 1;
    // Kinds are walked in numeric order and each kind's objects by index; empty slots, where
    // Object gives null, are skipped. Each object becomes one compact JSON line.
    for (int k = 0; k < morvell::kKindCount; ++k) {
        const auto kind = static_cast<TOggettiHel>(k);
        if (only && *only != kind) continue;
        for (int i = 0; i < doc.Count(kind); ++i)
            if (const TOVKoggetto* o = doc.Object(kind, i)) std::cout << Summary(doc, *o).dump() << "\n";
    }
    return 0;
}

// --- object ------------------------------------------------------------------------------------

std::string LowerHex(const morvell::OVKRecord& record) {
    // Two lowercase digits per byte, high nibble first: byte 0xA7 becomes "a7".
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : record.Bytes()) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The parsed lines alternate name, value. The loop steps by 2 and stops before a final name that
// has no value line. When a name repeats, only its first occurrence becomes a key; later ones are
// skipped.
Json FieldsOf(TOVKset& doc, const std::string& data) {
    const std::vector<std::string> lines = morvell::ParseFieldLines(data);
    Json fields = Json::object();
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string name = Utf8(doc, lines[i]);
        if (!fields.contains(name)) fields[name] = Utf8(doc, morvell::FindField(lines, lines[i]));
    }
    return fields;
}

int RunObject(const Args& args) {
    // The reference is checked before the ebook is opened, so a malformed one is a usage error,
    // not exit 1.
    if (args.size() != 2 || !ParseRef(args[1])) return UsageError("object");
    TOVKset doc;
    if (!Open(doc, args[0])) return 1;
    TOVKoggetto* o = FindObject(doc, args[1]);
    if (!o) return 1;
    Json j = Summary(doc, *o);
    j["record"] = LowerHex(o->Record());
    j["attributes"] = Utf8(doc, o->AttributeText());
    // Only dbloc objects get "fields", parsed from their data block.
    if (o->Kind() == TOggettiHel::dbloc) j["fields"] = FieldsOf(doc, o->DataBytes());
    // Printed with an indent of 2, unlike the one-line output of objects.
    std::cout << j.dump(2) << "\n";
    return 0;
}

// --- tree --------------------------------------------------------------------------------------

const char* NodeKindText(morvell::TOVKNodeKind kind) {
    switch (kind) {
    case morvell::TOVKNodeKind::Root:
        return "root";
    case morvell::TOVKNodeKind::Chapter:
        return "chapter";
    case morvell::TOVKNodeKind::Leaf:
        return "leaf";
    case morvell::TOVKNodeKind::Plain:
        return "plain";
    }
    // Reached only for a value outside the four named kinds.
    return "plain";
}

int RunTree(const Args& args) {
    // --custom is accepted only as the second argument.
    const bool custom = args.size() == 2 && args[1] == "--custom";
    if (args.size() != 1 && !custom) return UsageError("tree");
    TOVKset doc;
    if (!Open(doc, args[0])) return 1;
    morvell::TOVKOutline tree;
    // The kind is set and the ebook linked before Reload, which builds the nodes from them.
    tree.SetObjects(custom ? TOggettiHel::custom : TOggettiHel::testoHtml);
    tree.SetLinkedOVKset(&doc);
    tree.Reload();
    for (const morvell::TOVKOutlineNode* n : tree.NodesInOrder()) {
        // Two spaces of indent per level. A leaf also shows its reference: a level-2 leaf with
        // reference 5 and caption "Intro" prints "    leaf 5: Intro".
        std::cout << std::string(2 * static_cast<std::size_t>(n->Level()), ' ') << NodeKindText(n->Kind());
        if (n->Kind() == morvell::TOVKNodeKind::Leaf) std::cout << ' ' << n->Reference();
        std::cout << ": " << Utf8(doc, n->Caption()) << "\n";
    }
    tree.SetLinkedOVKset(nullptr);
    return 0;
}

// --- props and attr ----------------------------------------------------------------------------

int RunProps(const Args& args) {
    if (args.size() != 1) return UsageError("props");
    TOVKset doc;
    if (!Open(doc, args[0])) return 1;
    // The property list's data is parsed into fields the same way as a dbloc object's, then
    // printed on one line.
    std::cout << FieldsOf(doc, doc.PropertyList()->DataBytes()).dump() << "\n";
    return 0;
}

int RunAttr(const Args& args) {
    if (args.size() != 3 || !ParseRef(args[1])) return UsageError("attr");
    TOVKset doc;
    if (!Open(doc, args[0])) return 1;
    TOVKoggetto* o = FindObject(doc, args[1]);
    if (!o) return 1;
    bool found = false;
    // The name is converted from UTF-8 into the ebook's code page so it matches the stored bytes.
    // found tells a missing attribute apart from one whose value is empty.
    const std::string value = o->GetAttribute(morvell::CodePage::FromUtf8(args[2], doc.CharSet()), &found);
    if (!found) {
        morvell::Msg().Error(kNoAttribute + args[2]);
        return 1;
    }
    std::cout << Utf8(doc, value) << "\n";
    return 0;
}

// --- extract -----------------------------------------------------------------------------------

// Creates `dir`/`name`, or "stem (2).ext", "stem (3).ext" … when that exists, exclusively and
// without following links: a file or link planted under the name is never written through.
// Returns the descriptor and sets `path`; -1 when no name is free or creation fails.
int CreateFree(const std::filesystem::path& dir, const std::string& name, std::string& path) {
    // The stem is the name without its extension, so the numbered suffix goes between them.
    const std::string ext = morvell::ExtensionOf(name);
    const std::string stem = name.substr(0, name.size() - ext.size());
    // Try 1 uses the name unchanged; try n > 1 builds "stem (n)" followed by the extension.
    for (int n = 1; n <= kMaxNameTries; ++n) {
        std::string candidate = name;
        if (n > 1) {
            const std::string suffix = " (" + std::to_string(n) + ")";
            // Keep the whole name within the 255 bytes a file name may have.
            const std::size_t room = 255 - std::min<std::size_t>(255, suffix.size() + ext.size());
            candidate = stem.substr(0, std::min(stem.size(), room)) + suffix + ext;
        }
        path = (dir / candidate).string();
        // O_CREAT with O_EXCL fails on any existing entry, links included, and O_NOFOLLOW refuses
        // a link. The mode 0644 is further reduced by the umask.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        // Only a taken name moves on to the next candidate. Any other failure stops at once,
        // leaving errno for the caller's message.
        if (errno != EEXIST) return -1;
    }
    // All 1000 names were taken; errno is still EEXIST from the last try.
    return -1;
}

int RunExtract(const Args& args) {
    if ((args.size() != 2 && args.size() != 3) || !ParseRef(args[1])) return UsageError("extract");
    // Without DIR, the current directory is used.
    const std::filesystem::path dir = args.size() == 3 ? std::filesystem::path(args[2]) : ".";
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path yield false instead of throwing.
    if (!std::filesystem::is_directory(dir, ec)) {
        morvell::Msg().Error(dir.string() + kNoFolder);
        return 1;
    }
    TOVKset doc;
    if (!Open(doc, args[0])) return 1;
    TOVKoggetto* o = FindObject(doc, args[1]);
    if (!o) return 1;
    // A free object is refused even when its kind can carry a file.
    if (!CarriesFile(*o) || o->IsFree()) {
        morvell::Msg().Error(args[1] + kNotAFile);
        return 1;
    }
    const std::string stored = Utf8(doc, o->StoredFileName());
    if (stored.empty()) {
        morvell::Msg().Error(args[1] + kNoStoredName);
        return 1;
    }
    // DataLength gives 0 for a block that lies outside the ebook, so the comparison with the
    // stored length catches that case before any read.
    if (o->IsFileBacked() && DataLength(doc, *o) != o->FileBlockLength()) {
        morvell::Msg().Error(args[1] + kDataOutsideFile);
        return 1;
    }
    const std::string bytes = o->DataBytes();
    std::string path;
    // The stored name passes through SafeStoredName before it is used as the file name inside DIR.
    const int fd = CreateFree(dir, morvell::SafeStoredName(stored), path);
    if (fd < 0) {
        // path holds the last name tried.
        morvell::Msg().Error(kCannotWrite + path + ": " + std::strerror(errno));
        return 1;
    }
    const bool written = morvell::WriteAllToFd(fd, bytes);
    // The descriptor is closed even after a failed write. errno is saved before unlink can change
    // it, and the partly written file is removed.
    if (::close(fd) != 0 || !written) {
        const int err = errno;
        ::unlink(path.c_str());
        morvell::Msg().Error(kCannotWrite + path + ": " + std::strerror(err));
        return 1;
    }
    // The printed path may carry a " (n)" suffix when the plain name was taken.
    std::cout << path << "\n";
    return 0;
}

// Each verb's name, usage line, help text and handler are handed to a VerbRegistrar.
VerbRegistrar g_objects({"objects", "objects FILE [--kind K]",
                         "one JSON line per object (K a kind number or name)", RunObjects});
VerbRegistrar g_object({"object", "object FILE REF",
                        "one object in full: record, attributes and a data object's fields", RunObject});
VerbRegistrar g_tree({"tree", "tree FILE [--custom]", "the chapter tree (or the custom-object tree)",
                      RunTree});
VerbRegistrar g_props({"props", "props FILE", "the ebook's property list as JSON", RunProps});
VerbRegistrar g_attr({"attr", "attr FILE REF NAME", "an attribute of object REF; exit 1 when it has none",
                      RunAttr});
VerbRegistrar g_extract({"extract", "extract FILE REF [DIR]",
                         "writes the file carried by object REF into DIR (default .) and prints its path",
                         RunExtract});

} // namespace

} // namespace ovktool
