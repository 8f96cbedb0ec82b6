/*
 * Connects the main window's add-to-cart and show-cart links to one cart window made on first use.
 * The constructor routes both seams here. Each command returns early when no document is open;
 * otherwise EnsureCart makes the TFCart if needed and BringForward shows it. A discarded cart
 * deletes itself and the QPointer turns null, so the next command makes a fresh one.
 */
#include "shell/qt/CartCommands.h"

#include "document/TOVKset.h"
#include "services/qt/TFCart.h"
#include "services/qt/TransferService.h"
#include "shell/qt/PrintCommands.h"
#include "shell/qt/TMainForm.h"

#include <QTimer>

namespace morvell {

namespace {
// A second call forward after the window manager has dealt with the first.
constexpr int kFrontAgainMs = 600;
} // namespace

CartCommands::CartCommands(TMainForm& form) : QObject(&form), m_form(form) {
    setObjectName("CartCommands");
    form.Seams().addToCart = [this](TOVKoggetto* link) { AddToCart(link); };
    form.Seams().showCart = [this] { ShowCart(); };
}

TFCart& CartCommands::EnsureCart() {
    if (!m_cart) {
        auto* commands = m_form.findChild<PrintCommands*>();
        // Takes the print setup from the form's PrintCommands child, so that object must exist
        // before the first cart is made.
        m_cart = new TFCart(*m_form.Document(), commands->Setup(), &m_form);
        connect(m_cart, &TFCart::discarded, m_cart, &QObject::deleteLater);
        if (auto* transfers = m_form.findChild<TransferService*>()) {
            // Orders go out through the transfer service only when the form has one, together with
            // the document's character set.
            m_cart->SendOrder = [this, transfers](const CartSend& target, const std::string& order,
                                                  TFCart::SendDone done) {
                transfers->SendOrder(target, order, m_form.Document()->CharSet(), std::move(done));
            };
        }
    }
    return *m_cart;
}

void CartCommands::BringForward() {
    // Over a maximised reader the cart stays on top, or it would vanish behind it.
    const bool onTop = m_form.isMaximized();
    // In Qt, changing a window flag hides the window, so the flag is changed only when it differs,
    // and show follows.
    if (m_cart->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        m_cart->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    m_cart->show();
    m_cart->raise();
    m_cart->activateWindow();
    // The cart is the timer's context object, so the call is dropped if the cart was deleted
    // meanwhile.
    QTimer::singleShot(kFrontAgainMs, m_cart, [cart = m_cart] {
        if (cart) cart->raise();
    });
}

TFCart* CartCommands::Cart() const { return m_cart; }

void CartCommands::AddToCart(TOVKoggetto* link) {
    if (!m_form.Document()) return;
    EnsureCart().AddArticle(link);
    BringForward();
}

void CartCommands::ShowCart() {
    if (!m_form.Document()) return;
    EnsureCart().AddArticle(nullptr);
    BringForward();
}

} // namespace morvell
