// The page test and the find in page on arbitrary words and page texts. The first byte picks
// the code page and the options; up to four words follow, each ended by a 0x01 byte; the rest
// is the page's paragraph stream. A word reported as matched must occur in the plain text,
// and a hit of the find must be the word, folded as the options ask, where it says.

#include "FuzzSupport.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/AnsiCase.h"
#include "search/PageFind.h"
#include "search/PageTest.h"
#include "text/TOVKparag.h"
#include "text/TextModel.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace morvell;

namespace {

struct Fixture {
    Fixture() {
        SetMessages(&messages);
        document.New();
        table = TOVKoggetto::Create(TOggettiHel::tabellaHtml);
        table->Record().SetU8(93, 2);
        table->Record().SetU8(94, 2);
    }
    fuzz::SilentMessages messages;
    TOVKset document;
    FixedMetrics metrics;
    std::unique_ptr<TOVKoggetto> table;
};

const char* const kCodePages[] = {"windows-1250", "windows-1251", "windows-1252", "windows-1253",
                                  "windows-1254", "windows-1255", "windows-1256", "windows-1257",
                                  "windows-1258", "iso-8859-1"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture* fixture = new Fixture();
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const AnsiCase& fold = AnsiCase::For(kCodePages[data[0] % 10]);
    const TQzSearchTypes options{static_cast<std::uint8_t>((data[0] / 10) & 3)};

    SearchWords words;
    std::string* fields[] = {&words.w1, &words.a1, &words.o, &words.a2};
    for (std::string* field : fields) {
        const std::size_t end = input.find('\x01');
        if (end == std::string_view::npos) break;
        *field = std::string(input.substr(0, end));
        input.remove_prefix(end + 1);
    }

    std::string plain;
    AppendSearchText(plain, input, (data[0] & 0x80) != 0, options, fold);
    PageTest test(words, options, fold);
    const std::string matched = test.MatchesText(plain);
    if (!matched.empty() && plain.find(matched) == std::string::npos) std::abort();

    TextModel model(&fixture->document, &fixture->metrics);
    model.AddPageObject(1, fixture->table.get());
    model.Load(input);
    SearchBox root(model.Paragraphs(), model);
    const std::string& word = words.w1;
    std::optional<FindStart> start;
    for (int round = 0; round < 3; ++round) {
        const FindResult r = FindInBoxes(root, word, options, fold, start);
        if (!r.found) break;
        const std::string& text = r.box->Paragraphs()[static_cast<std::size_t>(r.paragraph)]->Text();
        if (r.start < 0 || static_cast<std::size_t>(r.start + r.length) > text.size()) std::abort();
        std::string found =
            text.substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.length));
        std::string wanted = word;
        if (!options.MatchCase()) {
            fold.LowerInPlace(found);
            fold.LowerInPlace(wanted);
        }
        if (found != wanted) std::abort();
        start = FindStart{r.box, {r.paragraph, r.start + r.length}};
    }
    return 0;
}
