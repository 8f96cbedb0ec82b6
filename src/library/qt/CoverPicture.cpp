#include "library/qt/CoverPicture.h"

#include "document/TOVKset.h"
#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace morvell {

namespace {

// The cover is laid out at a reading width and cut to the shape of a book's page, so that a
// long cover page still gives a cover-like picture rather than a thin strip.
constexpr int kLayoutWidth = 600;
constexpr int kPageHeight = 800;

TOVKtesto* CoverPage(const TOVKset& document) {
    const auto usable = [&document](std::int32_t index) -> TOVKtesto* {
        if (index < 0 || index >= document.PageCount()) return nullptr;
        TOVKoggetto* page = document.Object(TOggettiHel::testoHtml, index);
        return page && !page->IsFree() ? dynamic_cast<TOVKtesto*>(page) : nullptr;
    };
    if (TOVKtesto* cover = usable(document.CoverPage())) return cover;
    for (std::int32_t a = 0; a < document.PageCount(); ++a)
        if (TOVKtesto* page = usable(a)) return page;
    return nullptr;
}

} // namespace

QImage CoverPicture(const std::string& path, int size, std::string& error) {
    RecordingMessages boxes;
    ThreadMessages scoped(boxes);
    auto document = std::make_unique<TOVKset>();
    if (!document->SetOVKFileName(path)) {
        error = boxes.Entries().empty() ? std::string("cannot be opened") : boxes.Entries().front().text;
        return {};
    }
    TOVKtesto* page = CoverPage(*document);
    if (!page) {
        error = "the ebook has no page";
        return {};
    }
    QImage image;
    {
        TOVKpage view;
        // Drawn into an image only: the window system never sees the view.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.SetDocument(document.get());
        view.SetReadOnly(true);
        view.SetScrollBarMode(0);
        view.resize(kLayoutWidth, kPageHeight);
        view.show();
        QApplication::processEvents();
        view.SetPage(page);
        QApplication::processEvents();
        image = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.render(&painter);
    }
    document->Close();
    const int side = std::max(1, size);
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace morvell
