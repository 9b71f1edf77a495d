// The shop's stored strings: what is owned and selected per category, the watched videos and the
// pages' price steps. Names never hold ',' or '&'; counts are plain non-negative decimals.
#include <charconv>
#include <optional>
#include <string_view>
#include "engine/store/Prefs.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopPage.h"
#include "game/meta/UIShopSlot.h"

using engine::Prefs;

namespace {

constexpr const char* kVideosKey = "ShopDataVideosWatched";
constexpr const char* kPricesKey = "ShopDataPrices";

// The parts between separators, the empty part after a trailing separator included.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The parts are views into the given text, so that text must outlive them. Empty text still
    // yields one empty part, and "A,B," yields "A", "B" and an empty one, which callers must cope
    // with.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A whole number as the writer writes it: decimal digits only, within int.
std::optional<int> WholeNumber(std::string_view text) {
    // Ten digits are enough for the largest int, 2147483647. The digit check below is needed
    // because from_chars would accept a minus sign.
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Ten digits can still overflow: 9999999999 passes the checks above and is refused here by the
    // error code.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::string UIShop::ExportShopData(int categoryIndex) const {
    std::string data;
    for (const UIShopSlot* slot : GetCategorySlots(categoryIndex, false))
        if (slot->item && slot->item->unlocked) data += slot->item->name + ",";
    return data;
}

std::string UIShop::ExportSkinsWatchedVideos() const {
    std::string data;
    for (const UIShopSlot* slot : GetAllSlots(false)) {
        const UIShopItem* item = slot->item.get();
        // Counts of zero or exactly the requirement are left out: with 3 videos required, a count
        // of 1 gives "name&1,", while 0 and 3 give nothing.
        if (item && item->onlyForVideo && item->videosWatched != 0 && item->videosWatched != item->requiredWatchedVideos)
            data += item->name + "&" + std::to_string(item->videosWatched) + ",";
    }
    return data;
}

std::string UIShop::ExportPagesPrices() const {
    std::string data;
    // Entries carry no name, only their place in this walk, so ImportPagesPrices must follow the
    // same order; reordering pages would hand stored indices to other pages.
    for (const ShopCategory& category : categories)
        for (const ShopPage& page : category.pages) data += std::to_string(page.currentPriceID) + ",";
    return data;
}

// This only unlocks: an item missing from the data keeps the flag it had, and a stored name
// without a slot here is ignored.
void UIShop::ImportShopData(const std::string& data, int category) {
    const std::vector<std::string_view> owned = Split(data, ',');
    for (UIShopSlot* slot : GetCategorySlots(category, false)) {
        if (!slot->item) continue;
        for (std::string_view name : owned)
            if (name == slot->item->name) {
                slot->item->UnlockSkin(true);
                break;
            }
    }
}

// A count that has reached the requirement is never written (the item is owned then), so one
// read back is garbled: it is skipped rather than leaving the item out of reach for ever.
void UIShop::ImportVideosWatched(int category) {
    const std::string data = Prefs::GetString(kVideosKey, "");
    const std::vector<UIShopSlot*> slots = GetCategorySlots(category, false);
    for (std::string_view entry : Split(data, ',')) {
        const std::vector<std::string_view> parts = Split(entry, '&');
        if (parts.size() < 2) continue;
        UIShopSlot* slot = nullptr;
        for (UIShopSlot* candidate : slots)
            if (candidate->item && candidate->item->name == parts[0]) {
                slot = candidate;
                break;
            }
        const std::optional<int> count = WholeNumber(parts[1]);
        // The string holds entries of all categories, so one whose item belongs elsewhere finds no
        // slot here and is skipped. The slot test must come before the last one, which
        // dereferences it.
        if (!slot || !count || *count >= slot->item->requiredWatchedVideos) continue;
        slot->SetWatchedVideosCount(*count);
    }
}

void UIShop::ImportPagesPrices() {
    const std::string data = Prefs::GetString(kPricesKey, "1");
    if (data.empty()) return;
    const std::vector<std::string_view> entries = Split(data, ',');
    size_t k = 0;
    for (ShopCategory& category : categories)
        for (ShopPage& page : category.pages) {
            // An absent or unreadable entry ends the walk, so this page and those after it keep
            // their index. With "0,2," and three pages, the third meets the empty last part and
            // stays as it was.
            const std::optional<int> index = k < entries.size() ? WholeNumber(entries[k]) : std::nullopt;
            if (!index) return;
            page.currentPriceID = *index;
            ++k;
        }
}

void UIShop::SaveData() {
    for (size_t c = 0; c < categories.size(); ++c) {
        const ShopCategory& category = categories[c];
        Prefs::SetString(ShopDataKey(category.categoryName), ExportShopData(static_cast<int>(c)));
        // With a shared selection the same name goes under each category's key, or an empty string
        // when nothing is selected.
        const std::string selection = shareCategoriesSelectedItem
                                          ? (sharedSelectedItem ? sharedSelectedItem->name : std::string())
                                          : category.selectedItem;
        Prefs::SetString(SelectedSkinKey(category.categoryName), selection);
    }
    Prefs::SetString(kVideosKey, ExportSkinsWatchedVideos());
    Prefs::SetString(kPricesKey, ExportPagesPrices());
    Prefs::Save();
}
