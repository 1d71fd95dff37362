#pragma once

// Building a deck's slide costs (model/SlideCosts.h) as a route reads them: resources named by a
// key of the route's own (a part name, a picture's number), each with its bytes, given to the
// slides that need them. A slide is given a resource once however often it asks.

#include "model/SlideCosts.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace drennic::engine {

class CostBook {
public:
    explicit CostBook(int slides) { costs_.slideResources.resize(std::size_t(slides)); }

    void addShared(std::int64_t bytes) { costs_.shared += bytes; }
    // Slide (0-based) needs the resource named `key`, of `bytes` bytes (the first naming sets them).
    void addToSlide(int slide, const QString& key, std::int64_t bytes) {
        auto found = numbers_.find(key);
        if (found == numbers_.end()) {
            found = numbers_.insert(key, int(costs_.resourceBytes.size()));
            costs_.resourceBytes.push_back(bytes);
        }
        std::vector<int>& needs = costs_.slideResources[std::size_t(slide)];
        if (std::find(needs.begin(), needs.end(), *found) == needs.end()) needs.push_back(*found);
    }
    model::SlideCosts take() { return std::move(costs_); }

private:
    model::SlideCosts costs_;
    QHash<QString, int> numbers_;
};

}  // namespace drennic::engine
