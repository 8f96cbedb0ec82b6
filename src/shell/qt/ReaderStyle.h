#pragma once
// The application's style with one change: the chevron of a menu bar's or toolbar's button for
// the commands that do not fit is drawn as a shape. The style reads that picture from image
// files in several sizes for every bar it makes, whether or not the button is ever shown; that
// was a noticeable part of making the main window and every separate window.

#include <QProxyStyle>

namespace morvell {

class ReaderStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};

// Makes a ReaderStyle over the style in use the application's style (once; widgets only).
void InstallReaderStyle();

} // namespace morvell
