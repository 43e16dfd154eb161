#include "VdirGenerator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace bench {

namespace {

const char* const kBerlin =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "TZNAME:CEST\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

const char* const kNewYork =
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "TZNAME:EDT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// What a Windows mail client writes: a zone under its own name, defined only by its observances.
const char* const kCustom =
    "BEGIN:VTIMEZONE\r\nTZID:Customized Time Zone\r\nBEGIN:STANDARD\r\nDTSTART:16010101T030000\r\n"
    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

struct Zone {
    const char* tzid;
    const char* definition;
};
const Zone kZones[] = {{"Europe/Berlin", kBerlin}, {"America/New_York", kNewYork}, {"Customized Time Zone", kCustom}};

const char* const kCollections[] = {"personal", "work", "family", "acme/team", "acme/projects"};

const char* const kTitles[] = {"Standup",       "Planning", "Lunch with Sam",     "Dentist", "1:1",
                               "Design review", "Gym",      "Call with the bank", "Release", "Retro"};

// The bodies of invitations, each a few hundred bytes as servers send them; a third name a meeting's link.
const char* const kInvitations[] = {
    "Hi all,\n\nLet's go over where the release stands and what is left before it ships. Agenda:\n- open items\n"
    "- risks and who looks at them\n- next steps\n\nPlease add anything you want to raise to the notes beforehand.",
    "Join the meeting: https://zoom.us/j/9845512201?pwd=cTZkRk5hU2xRTk5lWWRPdz09\nMeeting ID: 984 551 2201\n"
    "Passcode: 582913\n\nOne tap mobile: +14086380968,,9845512201# US\n\nJoin by phone: +1 408 638 0968 US",
    "Weekly sync of the team. Notes from last week are in the shared folder; bring the numbers for your area.\n\n"
    "If you cannot make it, please send an update in writing so that we can go through it in the meeting.",
    "________________________________________________________________________________\nMicrosoft Teams meeting\n"
    "Join on your computer, mobile app or room device\nhttps://teams.microsoft.com/l/meetup-join/19%3ameeting_"
    "NjM4ZDc2YzQtYjE0OS00ZDEzLWE5MjEtYjQ3MzMyN2Y3ZmI1%40thread.v2/0\nMeeting ID: 271 884 912 330\nPasscode: Xr7qWq",
    "Reminder: the appointment is at the usual place. Bring the papers you got last time and arrive ten minutes "
    "early. To move or cancel it, reply to this message at least a day before.",
    "Quarterly review with the department. We will look at the results of the quarter, the budget for the next one "
    "and the hiring plan.\n\nJoin: https://meet.google.com/xkr-pqwe-mzt\nOr dial: +1 252-578-1142 PIN: 901 223 114#",
};

// A content line folded at 75 octets, as the format has it (never inside a UTF-8 sequence: the texts are ASCII).
QByteArray folded(const QByteArray& line) {
    QByteArray out;
    for (qsizetype at = 0; at < line.size(); at += at == 0 ? 75 : 74)
        out += (at == 0 ? QByteArray() : QByteArray(" ")) + line.mid(at, at == 0 ? 75 : 74) + "\r\n";
    return out;
}

// How many minutes of the day lie between a start and `centre`, as the start's own zone tells the time: a zoned
// start is written as its wall time in its zone, and one repeating weekly keeps that wall time through a change of
// the clocks. The one zone the system's database lacks has Berlin's rules.
int minutesApart(const QDateTime& start, const Zone* zone, const QDateTime& centre) {
    const QTimeZone inZone = zone == nullptr               ? QTimeZone::utc()
                             : zone->definition == kCustom ? QTimeZone(QByteArrayLiteral("Europe/Berlin"))
                                                           : QTimeZone(QByteArray(zone->tzid));
    const QTime wall = zone != nullptr && start.timeSpec() == Qt::UTC ? start.time() : start.toTimeZone(inZone).time();
    const QTime now = centre.toTimeZone(inZone).time();
    const int apart = std::abs(wall.msecsSinceStartOfDay() - now.msecsSinceStartOfDay()) / 60000;
    return std::min(apart, 24 * 60 - apart);
}

QString stamp(const QDateTime& local, bool utc) {
    return local.toString(QStringLiteral("yyyyMMdd'T'HHmmss")) + (utc ? QStringLiteral("Z") : QString());
}

}  // namespace

int generateVdir(const QString& root, core::Date around, const VdirShape& shape) {
    QRandomGenerator random(shape.randomSeed);
    for (const char* collection : kCollections) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(collection);
        QDir().mkpath(folder);
        QFile name(folder + QStringLiteral("/displayname"));
        if (name.open(QIODevice::WriteOnly))
            name.write(QByteArray(collection).replace('/', ' '));
        QFile color(folder + QStringLiteral("/color"));
        if (color.open(QIODevice::WriteOnly))
            color.write("#3A87AD");
    }
    QFile account(root + QStringLiteral("/acme/displayname"));
    if (account.open(QIODevice::WriteOnly))
        account.write("ACME");

    const QDateTime centre = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(around.secondsSince1970()), Qt::UTC);
    int written = 0;
    const int busyFrom = shape.files - std::clamp(shape.busyDay, 0, shape.files);
    const QDate localDay = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(around.secondsSince1970())).date();
    for (int i = 0; i < shape.files; ++i) {
        const bool busy = i >= busyFrom;
        const double kind = random.generateDouble();
        const bool allDay = !busy && kind < shape.allDay;
        const bool zoned = !allDay && random.generateDouble() < shape.withTimeZone;
        const bool weekly = !busy && random.generateDouble() < shape.weekly;
        // A busy day's events are in the zones of the system's database, where they are placed in its local day.
        const Zone& zone = kZones[random.bounded(busy ? 2 : 3)];

        QDateTime start;
        if (busy) {
            // Starting every few minutes from early to late in the local day, overlapping as such a day's do.
            const int at = 6 * 60 + (i - busyFrom) * (15 * 60) / shape.busyDay;
            const QDateTime local(localDay, QTime(at / 60, at % 60));
            start = zoned ? local.toTimeZone(QTimeZone(zone.tzid)) : local.toUTC();
        } else {
            const qint64 dayOffset = static_cast<qint64>(random.bounded(730)) - 365;
            const int hour = 7 + static_cast<int>(random.bounded(12));
            const int minute = static_cast<int>(random.bounded(4)) * 15;
            start = QDateTime(centre.date().addDays(dayOffset), QTime(hour, minute), Qt::UTC);
        }
        if (!allDay && shape.quietMinutes > 0) {
            if (minutesApart(start, zoned ? &zone : nullptr, centre) < shape.quietMinutes)
                start = start.addSecs(2 * 60 * static_cast<qint64>(shape.quietMinutes));
        }
        const QDateTime end = start.addSecs(1800 * (1 + static_cast<int>(random.bounded(4))));

        const QString uid =
            QStringLiteral("%1-%2@generated.example").arg(i).arg(random.generate(), 8, 16, QLatin1Char('0'));
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orbitday//bench//EN\r\n";
        if (zoned)
            text += zone.definition;
        text += "BEGIN:VEVENT\r\nUID:" + uid.toUtf8() + "\r\nDTSTAMP:20240101T000000Z\r\n";
        text += "SUMMARY:" + QByteArray(kTitles[random.bounded(10)]) + " " + QByteArray::number(i) + "\r\n";
        if (allDay) {
            text += "DTSTART;VALUE=DATE:" + start.toString(QStringLiteral("yyyyMMdd")).toUtf8() + "\r\n";
            text += "DTEND;VALUE=DATE:" + start.addDays(1).toString(QStringLiteral("yyyyMMdd")).toUtf8() + "\r\n";
        } else if (zoned) {
            text += "DTSTART;TZID=" + QByteArray(zone.tzid) + ":" + stamp(start, false).toUtf8() + "\r\n";
            text += "DTEND;TZID=" + QByteArray(zone.tzid) + ":" + stamp(end, false).toUtf8() + "\r\n";
        } else {
            text += "DTSTART:" + stamp(start, true).toUtf8() + "\r\nDTEND:" + stamp(end, true).toUtf8() + "\r\n";
        }
        if (weekly)
            text += random.bounded(2) ? "RRULE:FREQ=WEEKLY\r\n" : "RRULE:FREQ=WEEKLY;COUNT=20\r\n";
        if (random.bounded(3) == 0)
            text += "LOCATION:Room " + QByteArray::number(random.bounded(40)) + "\r\n";
        if (shape.invitations) {
            QByteArray body = kInvitations[random.bounded(static_cast<quint32>(std::size(kInvitations)))];
            body.replace(",", "\\,").replace(";", "\\;").replace("\n", "\\n");
            text += folded("DESCRIPTION:" + body);
        } else {
            text += "DESCRIPTION:Generated event with a few words of notes\\, to be realistic in size.\r\n";
        }
        if (random.bounded(4) == 0) {
            text += "ORGANIZER;CN=Organizer:mailto:organizer@example.com\r\n";
            text += "ATTENDEE;CN=Alex;PARTSTAT=ACCEPTED:mailto:alex@example.com\r\n";
            text += "ATTENDEE;CN=Kim;PARTSTAT=NEEDS-ACTION:mailto:kim@example.com\r\n";
        }
        if (random.bounded(2) == 0)
            text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
        text += "END:VEVENT\r\nEND:VCALENDAR\r\n";

        QFile file(root + QLatin1Char('/') + QLatin1String(kCollections[i % 5]) + QLatin1Char('/') + uid +
                   QStringLiteral(".ics"));
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
            ++written;
    }
    return written;
}

}  // namespace bench
