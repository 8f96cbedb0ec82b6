#pragma once
// The main window's side of the shopping cart: add-to-cart and show-cart links make the cart
// window on first use and bring it forward; an emptied cart's window goes away.

#include <QObject>
#include <QPointer>

namespace morvell {

class TFCart;
class TMainForm;
class TOVKoggetto;

class CartCommands : public QObject {
    Q_OBJECT
public:
    // Fills the window's cart seams; the object belongs to the window.
    explicit CartCommands(TMainForm& form);

    void AddToCart(TOVKoggetto* link);
    void ShowCart();
    TFCart* Cart() const;

private:
    TFCart& EnsureCart();
    void BringForward();

    TMainForm& m_form;
    QPointer<TFCart> m_cart;
};

} // namespace morvell
