#include "imageimport/extraction/FactFinders.h"

#include "core/CharacterClass.h"
#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/LinkRepair.h"
#include "imageimport/extraction/PatternSupport.h"
#include "model/EventLength.h"
#include "platform/datadetector/DataDetector.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

struct FactPatterns {
    core::Regex duration = patterns::compile(
        uR"(\b(?:duration|length|lasts?|for)\s*:?\s*(\d+(?:\.\d+)?)\s*(minutes?|mins?|hours?|hrs?|h)\b)"_s,
        patterns::kCaseInsensitive);
    // The number is taken whole: "$1200" is never "$120", nor "1250.00 EUR" "250.00
    // EUR". Euros are written the European way too, a comma before the cents and
    // full stops between thousands ("35,00 €", "EUR 35,00", "1.234,56 EUR"). A number
    // that goes on in a way no amount does ("1.250.00 EUR") gives no amount rather
    // than a wrong one.
    core::Regex amount = patterns::compile(
        uR"((?:[£$€]\s?(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d{2})?(?![.,]?\d))"_s
        uR"(|(?<![\d.,])(?:\d{1,3}(?:,\d{3})+|\d+)\.\d{2}\s?(?:GBP|USD|EUR))"_s
        uR"(|(?:€|\bEUR)\s?(?:\d{1,3}(?:\.\d{3})+|\d+),\d{2}(?![.,]?\d))"_s
        uR"(|(?<![\d.,])(?:\d{1,3}(?:\.\d{3})+|\d+),\d{2}\s?(?:€|EUR\b)))"_s,
        patterns::kCaseInsensitive);
    core::Regex amountContext =
        patterns::compile(uR"(\b(due|total|amount|balance|pay|owed|charge)\b)"_s, patterns::kCaseInsensitive);
    // What a bill asks for: "Total due", "Amount payable now", "Balance due", "Total to pay".
    core::Regex amountDue = patterns::compile(uR"(\b(?:due|payable|owed|outstanding|to\s+pay|please\s+pay)\b)"_s,
                                              patterns::kCaseInsensitive);
    core::Regex total = patterns::compile(uR"(\btotal\b)"_s, patterns::kCaseInsensitive);
};

const FactPatterns& shared() {
    static const FactPatterns set;
    return set;
}

}  // namespace

const core::Regex& FactFinders::amountRe() { return shared().amount; }

std::optional<double> FactFinders::findDuration(const QString& text) {
    const auto match = shared().duration.firstMatch(text);
    if (!match)
        return std::nullopt;
    bool ok = false;
    const double number = match->captured(1).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // "Duration: 99999999999 hours" is no event's length: the review falls back to its own.
    return model::sensibleEventLength(number * (match->captured(2).toLower().startsWith(u'm') ? 60.0 : 3600.0));
}

std::vector<QUrl> FactFinders::findLinks(const QString& text, const platform::DataDetector* detector) {
    std::vector<QUrl> links;
    if (!detector)
        return links;
    for (const platform::DataDetector::Match& match : detector->matches(text, platform::DataDetector::Kind::link)) {
        const QString scheme = match.url.scheme();
        // "…/meetup-join/19%" is a link cut short: read leniently it becomes "19%25",
        // which opens nothing. No link is better than that one.
        const bool cut = LinkRepair::hasBrokenEscape(QStringView(text).mid(match.range.location, match.range.length));
        if (match.url.isValid() && !cut && (scheme == u"http" || scheme == u"https"))
            links.push_back(match.url);
    }
    return links;
}

namespace {

// How surely a label names the amount beside it as the one to pay: the amount due
// before a total, a total before a charge ("Basic charge €21.60" is one line of a bill
// whose "Total due" is €142.80), and a charge before an amount no word speaks of.
int payingRank(const QString& label) {
    if (shared().amountDue.matches(label))
        return 3;
    if (shared().total.matches(label))
        return 2;
    return shared().amountContext.matches(label) ? 1 : 0;
}

}  // namespace

std::optional<QString> FactFinders::findAmount(const QStringList& lines) {
    std::optional<QString> chosen;
    int chosenRank = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto matches = amountRe().allMatches(lines[i]);
        if (matches.empty())
            continue;
        int rank = payingRank(lines[i]);
        // An amount alone on its line is labelled by the line above, when that holds no
        // amount of its own: a total in its box, or a row read apart from its label.
        const bool alone = matches.size() == 1 &&
                           core::chars::trimmedOf(LinePreparation::blank(lines[i], {matches.front().range()}), u" .,:;")
                               .isEmpty();
        if (alone && i > 0 && !amountRe().matches(lines[i - 1]))
            rank = std::max(rank, payingRank(lines[i - 1]));
        if (rank > chosenRank) {
            chosen = matches.front().captured().remove(u' ');
            chosenRank = rank;
        }
    }
    return chosen;
}

}  // namespace imageimport
