#pragma once

#include "platform/eventstore/vdir/IcsItem.h"

#include <QByteArray>

struct icalcomponent_impl;

namespace platform::vdir {

class IcsZoneResolver;
struct IcsPreflight;

// Turns the bytes of one .ics file into plain values. Never throws; a file it cannot use comes back with
// `problem` set. Safe to run on several threads at once with one shared resolver.
class IcsFileParser {
public:
    explicit IcsFileParser(IcsZoneResolver& zones);

    IcsFile parse(const QByteArray& data) const;

private:
    IcsFile parseWhole(const IcsPreflight& preflight) const;

    IcsZoneResolver& m_zones;
};

// Removes libical's error marks for properties written with nothing in them (LOCATION:, X-WR-CALDESC:, as exports
// write them): libical dropped the property, which read as absent loses nothing, and the writer keeps such a line
// as the file has it.
void forgetEmptyProperties(icalcomponent_impl* root);

// Readies libical's shared state that it would otherwise create lazily from whichever thread came first.
void prepareLibical();

}  // namespace platform::vdir
