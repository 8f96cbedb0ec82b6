// The RTF read back by a real RTF reader (unrtf): the text it finds is the text that was copied.

#include "ExportFixture.h"

#include "export/TOVKtortf.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace morvell::test {
namespace {

using namespace std::string_literals;

// unrtf's plain-text rendering of `rtf`, without its "###" banner and rule; nullopt when unrtf is missing.
std::optional<std::string> UnrtfText(const std::string& rtf) {
    if (std::system("command -v unrtf >/dev/null 2>&1") != 0) return std::nullopt;
    TempDir dir;
    const auto file = dir / "copy.rtf";
    WriteFile(file, rtf);
    const std::string command = "unrtf --text '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    std::string text;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t eol = out.find('\n', at);
        if (eol == std::string::npos) eol = out.size();
        const std::string line = out.substr(at, eol - at);
        const bool rule = !line.empty() && line.find_first_not_of('-') == std::string::npos;
        if (line.rfind("###", 0) != 0 && !rule) text += line + "\n";
        at = eol + 1;
    }
    return text;
}

class RtfReader : public ExportTest {};

TEST_F(RtfReader, UnrtfFindsTheCopiedText) {
    AddTable(1, 2, {{0, 50}, {0, 50}});
    const std::int32_t numbered = AddStyle("num", [](OVKRecord& r) { r.SetU8(rec::style::kNumbering, 6); });
    const std::string n = std::to_string(numbered);
    TOVKtortf converter;
    Prepare(converter);
    std::string rtf;
    converter.ConvertStream("<Z S0 >Caff\xe8 {latte} a\\b &lt;tag&gt;<Z S0 >second <Y y1 >bold<Y >"
                            " line<Z S0 >"s +
                                Tag(1) +
                                "<Z S0 >x<T><Z S0 >y<T><Z S0 >z<T><Z S0 >w<T>"
                                "<Z S" +
                                n + " >first<Z S" + n + " >next\0"s,
                            rtf);
    ASSERT_EQ(rtf.back(), '\0');
    rtf.pop_back();
    const auto text = UnrtfText(rtf);
    if (!text) GTEST_SKIP() << "unrtf is not installed";
    // Paragraph and cell breaks come out as line ends and tabs; the words are the words.
    std::string words;
    for (char c : *text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!blank)
            words += c;
        else if (!words.empty() && words.back() != ' ')
            words += ' ';
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    EXPECT_EQ(words, "Caff\xe8 {latte} a\\b <tag> second bold line x y z w 1. first 2. next");
}

} // namespace
} // namespace morvell::test
