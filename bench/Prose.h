#pragma once
// Page text for the benchmarks: prose of a made-up language, the same words on the page and in
// the HTML the peers are given.

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

// Words of a made-up language: a vocabulary of kVocabulary words of 1 to 4 syllables, drawn
// with Zipf frequencies (the k-th most common word k times rarer than the first), as words are
// in books. A page of one sentence repeated would flatter anything that remembers words.
constexpr int kVocabulary = 6000;

class Prose {
public:
    explicit Prose(unsigned seed = 20261210u) : m_seed(seed) {
        const char* const syllables[] = {"ka", "mor", "vel",  "li", "tan", "se", "ro",  "qui", "de",  "fa",
                                         "ne", "lu",  "stra", "ob", "pe",  "ri", "gon", "ta",  "ven", "su"};
        for (int i = 0; i < kVocabulary; ++i) {
            std::string w;
            for (int n = 1 + static_cast<int>(Next() % 4); n > 0; --n) w += syllables[Next() % 20];
            m_words.push_back(w);
            m_weights.push_back((m_weights.empty() ? 0.0 : m_weights.back()) + 1.0 / (i + 1));
        }
    }
    const std::string& Word() {
        const double r = static_cast<double>(Next() % 1000000) / 1000000.0 * m_weights.back();
        const auto it = std::lower_bound(m_weights.begin(), m_weights.end(), r);
        return m_words[static_cast<std::size_t>(it - m_weights.begin())];
    }
    unsigned Next() { return m_seed = m_seed * 1103515245u + 12345u, (m_seed >> 8) & 0xFFFFFF; }

private:
    unsigned m_seed;
    std::vector<std::string> m_words;
    std::vector<double> m_weights;
};

// A page of at least `bytes` bytes of paragraphs of 20 to 80 words, a few of them bold, with
// every alignment: `text` in the page's stored form, `html` the same paragraphs for Qt's text
// widgets. No space between paragraphs, as on the page, so both sides show the same lines.
inline void MakePage(std::size_t bytes, std::string& text, std::string& html, unsigned seed = 20261210u) {
    Prose prose(seed);
    html = "<html><body>";
    text.clear();
    for (int i = 0; text.size() < bytes; ++i) {
        std::string marked, tagged;
        const int count = 20 + static_cast<int>(prose.Next() % 61);
        for (int w = 0; w < count; ++w) {
            const std::string& word = prose.Word();
            const bool bold = prose.Next() % 16 == 0;
            const std::string end = w + 1 == count ? "." : (prose.Next() % 9 == 0 ? ", " : " ");
            tagged += bold ? "<Y y1 >" + word + "<Y >" + end : word + end;
            marked += bold ? "<b>" + word + "</b>" + end : word + end;
        }
        text += "<Z S0 A" + std::to_string(i % 4) + " >" + tagged;
        html += "<p style=\"margin:0\" align=\"" +
                std::string(i % 4 == 0   ? "left"
                            : i % 4 == 1 ? "right"
                            : i % 4 == 2 ? "center"
                                         : "justify") +
                "\">" + marked + "</p>";
    }
    text += '\0';
    html += "</body></html>";
}

} // namespace bench
