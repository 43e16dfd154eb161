/*
 * Finds a video-meeting link in event text and names its service. Each provider has a host pattern
 * (an optional label before a domain) and a full link pattern of scheme, host and meeting paths.
 * Both are compiled once into read-only tables in kAllMeetingProviders order. detect runs every
 * link pattern over a text, keeps the earliest match, trims surrounding punctuation and parses it
 * strictly as a URL. The several-field overload tries the URL, then the location, then the notes.
 * rawValue and meetingProviderFromRawValue convert providers to and from stored strings;
 * displayName gives the text shown.
 */
#include "model/MeetingLink.h"

#include "core/Regex.h"
#include "model/ValueHash.h"

#include <utility>
#include <vector>

namespace model {

namespace {

// Everything up to white space, an angle bracket or a double quote belongs to the link;
// trailing punctuation is trimmed afterwards.
#define ORBITDAY_TAIL "[^\\s<>\"]"

// The hosts each service serves its meetings from; `other` has none.
std::optional<MeetingHost> hostFor(MeetingProvider provider) {
    // The label and domain are regex fragments, already escaped, and are stored as given;
    // MeetingHost::pattern assembles them.
    const auto host = [](const char* label, const char* domain) {
        return MeetingHost{QString::fromLatin1(label), QString::fromLatin1(domain)};
    };
    switch (provider) {
        case MeetingProvider::zoom:
            return host("[a-z0-9-]+", "zoom\\.us|zoomgov\\.com");
        case MeetingProvider::googleMeet:
            return host("", "meet\\.google\\.com");
        case MeetingProvider::teams:
            return host("", "teams\\.(?:microsoft|live)\\.com");
        case MeetingProvider::webex:
            return host("[a-z0-9-]+", "webex\\.com");
        case MeetingProvider::goToMeeting:
            return host("", "global\\.gotomeeting\\.com|meet\\.goto\\.com|app\\.goto\\.com");
        case MeetingProvider::whereby:
            return host("www", "whereby\\.com");
        case MeetingProvider::jitsi:
            return host("", "meet\\.jit\\.si");
        case MeetingProvider::chime:
            return host("app", "chime\\.aws");
        case MeetingProvider::slack:
            return host("", "app\\.slack\\.com");
        case MeetingProvider::discord:
            return host("www", "discord\\.gg|discord\\.com");
        case MeetingProvider::faceTime:
            return host("", "facetime\\.apple\\.com");
        case MeetingProvider::skype:
            return host("", "join\\.skype\\.com");
        case MeetingProvider::around:
            return host("meet", "around\\.co");
        case MeetingProvider::other:
            break;
    }
    // Reached for `other` only, which has no host of its own.
    return std::nullopt;
}

std::optional<QString> hostPatternFor(MeetingProvider provider) {
    const auto host = hostFor(provider);
    if (!host)
        return std::nullopt;
    // The host regex alone, which isMeetingHost matches against a whole host name.
    return host->pattern();
}

// The patterns of the services, in table order: the scheme, a host of hostPatternFor()
// and the paths of the service's meetings on it.
std::optional<QString> patternFor(MeetingProvider provider) {
    const auto host = hostPatternFor(provider);
    if (!host)
        return std::nullopt;
    // Every pattern allows http as well as https; matching is case-insensitive, set where the
    // tables are compiled.
    const QString scheme = QStringLiteral("https?://");
    switch (provider) {
        case MeetingProvider::zoom:
            return scheme + *host + QStringLiteral("/(j|my|w|s|wc)/" ORBITDAY_TAIL "+");
        case MeetingProvider::googleMeet:
            return scheme + *host + QStringLiteral("/[a-z0-9-]+" ORBITDAY_TAIL "*");
        case MeetingProvider::teams:
            return scheme + *host + QStringLiteral("/(l/meetup-join|meet)/" ORBITDAY_TAIL "+");
        // This provider and the next spell out their own host-and-path pairs, because each of
        // their domains takes a different path.
        case MeetingProvider::goToMeeting:
            return QStringLiteral(
                "https?://(global\\.gotomeeting\\.com/join|meet\\.goto\\.com|app\\.goto\\.com/meeting)/" ORBITDAY_TAIL
                "+");
        case MeetingProvider::slack:
            return scheme + *host + QStringLiteral("/huddle/" ORBITDAY_TAIL "+");
        case MeetingProvider::discord:
            return QStringLiteral("https?://(www\\.)?(discord\\.gg/|discord\\.com/channels/)" ORBITDAY_TAIL "+");
        case MeetingProvider::faceTime:
            return scheme + *host + QStringLiteral("/join" ORBITDAY_TAIL "+");
        case MeetingProvider::webex:
        case MeetingProvider::whereby:
        case MeetingProvider::jitsi:
        case MeetingProvider::chime:
        case MeetingProvider::skype:
        case MeetingProvider::around:
            // These services accept any non-empty path after the host.
            return scheme + *host + QStringLiteral("/" ORBITDAY_TAIL "+");
        case MeetingProvider::other:
            break;
    }
    return std::nullopt;
}

#undef ORBITDAY_TAIL

using CompiledTable = std::vector<std::pair<MeetingProvider, core::Regex>>;

// Built once, under the guard of a function-local static; read-only afterwards.
const CompiledTable& compiled() {
    // Built on first use; the function-local static makes the construction happen once even with
    // concurrent callers.
    static const CompiledTable table = [] {
        CompiledTable result;
        for (MeetingProvider provider : kAllMeetingProviders) {
            const auto pattern = patternFor(provider);
            if (!pattern) {
                continue;
            }
            core::Regex regex(*pattern, core::Regex::Option::CaseInsensitive);
            // A pattern that fails to compile is left out, so detect simply never reports that
            // provider.
            if (regex.isValid()) {
                result.emplace_back(provider, std::move(regex));
            }
        }
        return result;
    }();
    return table;
}

using HostTable = std::vector<std::pair<MeetingProvider, core::Regex>>;

const HostTable& compiledHosts() {
    static const HostTable table = [] {
        HostTable result;
        for (MeetingProvider provider : kAllMeetingProviders) {
            // Holds the host regexes, in the same provider order as the link table.
            if (const auto pattern = hostPatternFor(provider))
                result.emplace_back(provider, core::Regex(*pattern, core::Regex::Option::CaseInsensitive));
        }
        return result;
    }();
    return table;
}

// Punctuation that prose often puts around a link; it is stripped from both ends of a match, since
// the link pattern itself stops only at white space, angle brackets and double quotes.
bool isTrimmed(QChar c) {
    return c == u'.' || c == u',' || c == u';' || c == u')' || c == u'>' || c == u']';
}

}  // namespace

// The stored name of each provider; meetingProviderFromRawValue reverses it, so these strings must
// stay distinct and unchanged.
QString rawValue(MeetingProvider provider) {
    switch (provider) {
        case MeetingProvider::zoom:
            return QStringLiteral("zoom");
        case MeetingProvider::googleMeet:
            return QStringLiteral("googleMeet");
        case MeetingProvider::teams:
            return QStringLiteral("teams");
        case MeetingProvider::webex:
            return QStringLiteral("webex");
        case MeetingProvider::goToMeeting:
            return QStringLiteral("goToMeeting");
        case MeetingProvider::whereby:
            return QStringLiteral("whereby");
        case MeetingProvider::jitsi:
            return QStringLiteral("jitsi");
        case MeetingProvider::chime:
            return QStringLiteral("chime");
        case MeetingProvider::slack:
            return QStringLiteral("slack");
        case MeetingProvider::discord:
            return QStringLiteral("discord");
        case MeetingProvider::faceTime:
            return QStringLiteral("faceTime");
        case MeetingProvider::skype:
            return QStringLiteral("skype");
        case MeetingProvider::around:
            return QStringLiteral("around");
        case MeetingProvider::other:
            return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

// Scans every provider's raw value; an unknown string gives nullopt rather than `other`.
std::optional<MeetingProvider> meetingProviderFromRawValue(const QString& value) {
    for (MeetingProvider provider : kAllMeetingProviders) {
        if (rawValue(provider) == value) {
            return provider;
        }
    }
    return std::nullopt;
}

QString displayName(MeetingProvider provider) {
    switch (provider) {
        case MeetingProvider::zoom:
            return QStringLiteral("Zoom");
        case MeetingProvider::googleMeet:
            return QStringLiteral("Google Meet");
        case MeetingProvider::teams:
            return QStringLiteral("Teams");
        case MeetingProvider::webex:
            return QStringLiteral("Webex");
        case MeetingProvider::goToMeeting:
            return QStringLiteral("GoTo Meeting");
        case MeetingProvider::whereby:
            return QStringLiteral("Whereby");
        case MeetingProvider::jitsi:
            return QStringLiteral("Jitsi");
        case MeetingProvider::chime:
            return QStringLiteral("Chime");
        case MeetingProvider::slack:
            return QStringLiteral("Slack Huddle");
        case MeetingProvider::discord:
            return QStringLiteral("Discord");
        case MeetingProvider::faceTime:
            return QStringLiteral("FaceTime");
        case MeetingProvider::skype:
            return QStringLiteral("Skype");
        case MeetingProvider::around:
            return QStringLiteral("Around");
        case MeetingProvider::other:
            return QStringLiteral("Meeting");
    }
    return QStringLiteral("Meeting");
}

// A scheme compared in lower case, so "HTTPS" counts; an invalid URL is never a web link.
bool MeetingLink::isWebLink() const {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("https") || scheme == QStringLiteral("http"));
}

// Hashes the provider's raw value and the URL, the same two parts that distinguish links.
size_t qHash(const MeetingLink& link, size_t hashSeed) noexcept {
    return ValueHasher(hashSeed).add(rawValue(link.provider)).add(link.url).result();
}

// Uses the first host entry of the provider and requires the whole host to match; `other` has no
// entry and gives false.
bool MeetingLinkDetector::isMeetingHost(MeetingProvider provider, const QString& host) {
    for (const auto& [service, regex] : compiledHosts()) {
        if (service == provider)
            return regex.matchesEntirely(host);
    }
    return false;
}

std::optional<MeetingHost> MeetingLinkDetector::host(MeetingProvider provider) { return hostFor(provider); }

QString MeetingHost::pattern() const {
    const QString domains = u"(?:" + domain + u')';
    return label.isEmpty() ? domains : u"(?:(?:" + label + u")\\.)?" + domains;
}

// Every provider's first match is found and the one starting earliest in the text wins.
std::optional<MeetingLink> MeetingLinkDetector::detect(const QString& text) {
    std::optional<core::TextRange> kept;
    MeetingProvider keptProvider = MeetingProvider::other;
    for (const auto& [provider, regex] : compiled()) {
        const auto match = regex.firstMatch(text);
        if (!match) {
            continue;
        }
        const core::TextRange range = match->range();
        // At an equal offset the earlier service of the table keeps the match.
        if (!kept || range.location < kept->location) {
            kept = range;
            keptProvider = provider;
        }
    }
    // Rejects a range that is invalid or runs past the text before slicing it.
    if (!kept || !kept->isValid() || kept->end() > text.size()) {
        return std::nullopt;
    }
    QStringView matched = QStringView(text).sliced(kept->location, kept->length);
    // Strips trimmed punctuation from both ends. Example: a match ending "/abc)." ends "/abc"
    // after the trailing ")" and "." are chopped.
    while (!matched.isEmpty() && isTrimmed(matched.front())) {
        matched = matched.sliced(1);
    }
    while (!matched.isEmpty() && isTrimmed(matched.back())) {
        matched.chop(1);
    }
    const QUrl url(matched.toString(), QUrl::StrictMode);
    // A match trimmed to nothing, or one strict parsing refuses, gives no link rather than a
    // partial one.
    if (matched.isEmpty() || !url.isValid()) {
        return std::nullopt;
    }
    return MeetingLink{keptProvider, url};
}

std::optional<MeetingLink> MeetingLinkDetector::detect(const std::optional<QUrl>& url,
                                                       const std::optional<QString>& location,
                                                       const std::optional<QString>& notes) {
    // The candidates are ordered URL, location, notes, so a link in the URL field wins over one in
    // the notes.
    std::vector<QString> candidates;
    if (url) {
        // The URL is searched in its fully encoded form, so characters the patterns stop at, such
        // as spaces or quotes, appear percent-encoded.
        candidates.push_back(url->toString(QUrl::FullyEncoded));
    }
    if (location) {
        candidates.push_back(*location);
    }
    if (notes) {
        candidates.push_back(*notes);
    }
    // Empty texts are skipped; the first candidate with a link ends the search.
    for (const QString& text : candidates) {
        if (text.isEmpty()) {
            continue;
        }
        if (auto link = detect(text)) {
            return link;
        }
    }
    return std::nullopt;
}

}  // namespace model
