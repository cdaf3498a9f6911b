#pragma once
// Random order without repetition: every index is drawn once per cycle. A
// new cycle may begin with the index that ended the previous one.
#include <vector>

#include "gfx/MathUtil.h"

namespace qv::tmpl {

class OrderPool {
public:
    // An index in [0, count); the pool refills with 0 .. count-1 when empty.
    int draw(int count, Random& random) {
        if (count <= 0) return 0;
        if (pool_.empty())
            for (int i = 0; i < count; ++i) pool_.push_back(i);
        const auto pos = static_cast<std::size_t>(random.next(static_cast<int>(pool_.size())));
        const int value = pool_[pos];
        pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(pos));
        return value;
    }
    void clear() { pool_.clear(); }

private:
    std::vector<int> pool_;
};

}  // namespace qv::tmpl
