/*
 * Builds a KitMenu in the 13-point system font with round dot swatches and no detail stop, then
 * adds a separator or a row for each item in order. show builds that menu, runs it at the control
 * and destroys it once the run returns.
 */
#include "design/widgets/PopupMenu.h"

#include "design/widgets/ODFont.h"

namespace design {

std::unique_ptr<KitMenu> PopupMenu::build(const std::vector<PopupMenuItem>& items) {
    auto menu = std::make_unique<KitMenu>(KitMenu::Look{ODFont::system(13), KitMenu::Swatch::dot, std::nullopt});
    for (const PopupMenuItem& item : items) {
        if (item.isSeparator) {
            menu->addSeparator();
            continue;
        }
        // Rows carry no detail and are always enabled.
        menu->addRow(MenuRow{item.title, std::nullopt, item.color, item.checked, true}, item.action);
    }
    return menu;
}

void PopupMenu::show(const std::vector<PopupMenuItem>& items, const QWidget* control) {
    const std::unique_ptr<KitMenu> menu = build(items);
    menu->runAt(control);
}

}  // namespace design
