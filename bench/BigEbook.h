#pragma once
// The big ebook of the search benchmarks: 20 000 pages of about 3.3 KB of marked-up text each
// (80 MB), with one word, in capitals, on its last page only ("Qui si trova la parola
// ZANZIBARITE."). `variant` shifts the paragraphs, so several ebooks built with different
// variants hold different pages of the same kind.

#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

constexpr int kPages = 20000;
constexpr std::size_t kPageBytes = 3350;
constexpr const char* kWordOnLastPage = "ZANZIBARITE";

inline std::string PageText(int page, int variant = 0) {
    static const char* const sentences[] = {
        "Il viaggio della citt&agrave; comincia all'alba, quando le <Y c000000 F\"Arial\" s10 y1 p0 >strade"
        "<Y c000000 F\"Arial\" s10 y0 p0 > sono ancora vuote. ",
        "Ogni capitolo rimanda al <$00000003>sommario<%> e alle note in fondo al volume. ",
        "Le tabelle mostrano PREZZI, quantit\xE0 e date; la colonna finale riporta il totale. ",
        "Nel 1998 la Biblioteca Civica ha raccolto pi\xF9 di MILLE volumi &amp; riviste. ",
    };
    std::string text;
    int n = page + variant * 7;
    while (text.size() < kPageBytes) {
        text += "<Z S0 >Paragrafo " + std::to_string(n % 97) + ". ";
        for (int s = 0; s < 3; ++s) text += sentences[(n + s) % 4];
        ++n;
    }
    if (page == kPages - 1) text += "<Z S0 >Qui si trova la parola " + std::string(kWordOnLastPage) + ".";
    return text + '\0';
}

// Written by a child, so the builder's own copies of 80 MB never touch our memory figures.
inline void BuildEbook(const std::string& path, int variant = 0) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            ovkbuild::Builder b;
            b.SetCharSet("windows-1252");
            for (int i = 0; i < kPages; ++i)
                ovkbuild::AddPage(b, "Pagina " + std::to_string(i), PageText(i, variant));
            b.Write(path);
            std::_Exit(0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench: %s\n", e.what());
            std::_Exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: could not write %s\n", path.c_str());
        std::exit(1);
    }
}

} // namespace bench
