#pragma once

#include "model/EditSpan.h"
#include "model/ODEvent.h"
#include "platform/eventstore/EventStore.h"

#include <vector>

namespace store {

// An occurrence as an edit here found it, and what the edit made of it.
struct ReplacedEvent {
    model::ODEvent before;
    model::ODEvent after;
};

// What an edit that made the occurrence `edited` into `made` replaced: that occurrence, and for an edit of the
// following events the loaded occurrences (`loaded`) that follow it in its series, each paired with the occurrence of
// `made`'s series (one split off, or the same one) where the edit moved it, as many days on and at its time of day
// moved alike, in the series' zone. A following occurrence the edit left none for is left out, and so is one without
// alarms: only alarms follow an occurrence across an edit. Reads `made`'s series from `events` once, near them.
std::vector<ReplacedEvent> editReplacements(const std::vector<model::ODEvent>& loaded, const model::ODEvent& edited,
                                            const model::ODEvent& made, model::EditSpan span,
                                            const platform::EventStore& events);

}  // namespace store
