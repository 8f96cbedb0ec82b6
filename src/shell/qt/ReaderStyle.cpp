#include "shell/qt/ReaderStyle.h"

#include "controls/qt/ToolbarIcons.h"

#include <QApplication>

namespace morvell {

QIcon ReaderStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton: {
        // The chevron points the way the hidden commands would continue.
        static const QIcon more = MakeToolbarIcon(ToolbarIcon::MoreRight);
        return more;
    }
    case SP_ToolBarVerticalExtensionButton: {
        static const QIcon more = MakeToolbarIcon(ToolbarIcon::MoreDown);
        return more;
    }
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

void InstallReaderStyle() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || dynamic_cast<ReaderStyle*>(QApplication::style())) return;
    // The proxy takes the style over; the application owns the proxy.
    QApplication::setStyle(new ReaderStyle(QApplication::style()->name()));
}

} // namespace morvell
