/*
 * Merges two change files into one map: dates only the user has are added, and just the lessons
 * they changed, cancellations included, replace published ones.
 */
#include "document.hpp"

#include "path_names.hpp"
#include "publication.hpp"

TDayChangeMap TDocument::DayChanges() const {
    TDayChangeMap days;
    if (!FollowedSet.empty()) days = ReadDayChanges(JoinPath(FollowedSet, PublishedChanges)).Days;
    for (const auto& [date, own] : ReadDayChanges(DayChangesFile(DataFile())).Days) {
        TDayChange& day = days[date];
        for (std::size_t lesson = 0; lesson < own.size(); ++lesson)
            if (own[lesson]) day[lesson] = own[lesson];
    }
    return days;
}
