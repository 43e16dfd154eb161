/*
 * Converts preference enums to and from the text stored for them, turns a date-format preset into
 * a pattern and a formatted tray title, and reads and writes a hot-key combo as JSON. Each enum
 * has a rawValue switch giving its stored text, and a FromRaw function that scans the enum's list
 * of all values for the one whose text matches. formatDate goes through presetPattern and falls
 * back to the default pattern when formatting yields nothing. HotKeyCombo writes its two numbers
 * as a JSON object, and fromJson checks that each one is a whole number that fits in 32 bits.
 */
#include "state/Preferences.h"

#include "core/DateFormat.h"
#include "platform/keys/KeyTable.h"
#include "state/PlatformWords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace app {
namespace {

// Linear scan over every listed value, returning the first whose stored text equals raw. Unknown
// text gives nullopt, so callers choose their own fallback.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const std::array<Enum, N>& all, const QString& raw) {
    for (Enum value : all) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

QString presetPattern(DateFormatPreset preset, const QString& customPattern) {
    // weekdayDayMonthTime deliberately shares the weekdayDayMonth pattern: formatDate appends the
    // time separately.
    switch (preset) {
        case DateFormatPreset::weekdayDayMonth:
        case DateFormatPreset::weekdayDayMonthTime:
            return QStringLiteral("EEE d MMM");
        case DateFormatPreset::dayMonth:
            return QStringLiteral("d MMM");
        case DateFormatPreset::weekdayDay:
            return QStringLiteral("EEE d");
        case DateFormatPreset::numeric:
            return QStringLiteral("dd/MM");
        case DateFormatPreset::long_:
            return QStringLiteral("EEEE, d MMMM");
        case DateFormatPreset::iso:
            return QStringLiteral("yyyy-MM-dd");
        case DateFormatPreset::custom:
            return effectiveCustomPattern(customPattern);
    }
    // Reached only for a value outside the listed cases.
    return defaultCustomDatePattern();
}

// JSON numbers arrive as doubles, so range and wholeness are checked before the cast. For example,
// 42 gives 42, while -1, 3.5 and 4294967296 give nullopt, as does a string such as "42".
std::optional<std::uint32_t> uint32Value(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > 4294967295.0 || std::floor(number) != number)
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

}  // namespace

QString rawValue(MenuBarDisplayMode mode) {
    // These strings are what is stored; renaming one makes previously saved values unreadable
    // through menuBarDisplayModeFromRaw.
    switch (mode) {
        case MenuBarDisplayMode::icon:
            return QStringLiteral("icon");
        case MenuBarDisplayMode::date:
            return QStringLiteral("date");
        case MenuBarDisplayMode::dateAndNext:
            return QStringLiteral("dateAndNext");
    }
    return {};
}

std::optional<MenuBarDisplayMode> menuBarDisplayModeFromRaw(const QString& raw) {
    return fromRaw(kAllMenuBarDisplayModes, raw);
}

QString rawValue(DateFormatPreset preset) {
    // The enumerator long_ is stored as "long"; the stored texts are not the enumerator names.
    switch (preset) {
        case DateFormatPreset::weekdayDayMonth:
            return QStringLiteral("weekdayDayMonth");
        case DateFormatPreset::dayMonth:
            return QStringLiteral("dayMonth");
        case DateFormatPreset::weekdayDay:
            return QStringLiteral("weekdayDay");
        case DateFormatPreset::numeric:
            return QStringLiteral("numeric");
        case DateFormatPreset::weekdayDayMonthTime:
            return QStringLiteral("weekdayDayMonthTime");
        case DateFormatPreset::long_:
            return QStringLiteral("long");
        case DateFormatPreset::iso:
            return QStringLiteral("iso");
        case DateFormatPreset::custom:
            return QStringLiteral("custom");
    }
    return {};
}

std::optional<DateFormatPreset> dateFormatPresetFromRaw(const QString& raw) {
    return fromRaw(kAllDateFormatPresets, raw);
}

QString defaultCustomDatePattern() {
    return QStringLiteral("EEE d MMM");
}

QString effectiveCustomPattern(const QString& storedPattern) {
    // A whitespace-only pattern counts as empty, so "  " yields the default. A non-empty pattern
    // is returned untrimmed.
    return storedPattern.trimmed().isEmpty() ? defaultCustomDatePattern() : storedPattern;
}

QString formatDate(DateFormatPreset preset, core::Date date, const QString& customPattern) {
    // A custom pattern ICU rejects, or one that yields nothing, would leave the
    // tray without a title: the default pattern stands in for it.
    const QString pattern = presetPattern(preset, customPattern);
    // Through formatters kept from one call to the next: the tray's title is formatted at every change of the
    // events, and a formatter made anew each time cost the main thread milliseconds.
    QString text = core::DateFormat::formatPattern(date, pattern).value_or(QString());
    // The retry is skipped when the default was already tried. If the default also yields nothing,
    // the title stays empty.
    if (text.isEmpty() && pattern != defaultCustomDatePattern())
        text = core::DateFormat::formatPattern(date, defaultCustomDatePattern()).value_or(QString());
    // The short time style with no date style is appended after a space, also to a fallback
    // result.
    if (preset == DateFormatPreset::weekdayDayMonthTime)
        text += u' ' + core::DateFormat::formatStyles(date, core::DateFormat::Style::None, core::DateFormat::Style::Short);
    return text;
}

// Matches on the numeric stored value rather than text, so it cannot use fromRaw.
std::optional<FirstWeekday> firstWeekdayFromRaw(long long raw) {
    for (FirstWeekday weekday : kAllFirstWeekdays) {
        if (rawValue(weekday) == raw)
            return weekday;
    }
    return std::nullopt;
}

QString rawValue(AppearanceMode mode) {
    switch (mode) {
        case AppearanceMode::system:
            return QStringLiteral("system");
        case AppearanceMode::light:
            return QStringLiteral("light");
        case AppearanceMode::dark:
            return QStringLiteral("dark");
    }
    return {};
}

std::optional<AppearanceMode> appearanceModeFromRaw(const QString& raw) {
    return fromRaw(kAllAppearanceModes, raw);
}

// system returns nullopt, meaning no explicit choice; the caller must consult the system setting.
std::optional<bool> chosenDark(AppearanceMode mode) {
    switch (mode) {
        case AppearanceMode::light:
            return false;
        case AppearanceMode::dark:
            return true;
        case AppearanceMode::system:
            break;
    }
    return std::nullopt;
}

QString HotKeyCombo::displayString() const {
    // An unknown key code is shown as "?" rather than leaving the shortcut text without a key.
    return words::shortcutText(modifiers, keyName().value_or(QStringLiteral("?")));
}

std::optional<QString> HotKeyCombo::keyName() const {
    if (const auto* key = platform::keys::keyForKeyCode(keyCode))
        return QString::fromUtf16(key->name);
    return std::nullopt;
}

QByteArray HotKeyCombo::toJson() const {
    // Written by hand so the two members keep their order in the stored data.
    return QByteArrayLiteral("{\"keyCode\":") + QByteArray::number(keyCode) + QByteArrayLiteral(",\"modifiers\":") +
           QByteArray::number(modifiers) + '}';
}

std::optional<HotKeyCombo> HotKeyCombo::fromJson(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Malformed JSON, or a top-level array or scalar, is rejected before any member is read.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Keys other than these two are ignored, and their order in the input does not matter.
    const auto keyCode = uint32Value(object.value(QStringLiteral("keyCode")));
    const auto modifiers = uint32Value(object.value(QStringLiteral("modifiers")));
    // Only absence or invalidity fails here: a modifiers value of 0 is present and accepted.
    if (!keyCode || !modifiers)
        return std::nullopt;
    return HotKeyCombo{*keyCode, *modifiers};
}

}  // namespace app
