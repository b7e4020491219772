/*
 * Builds a new vector by applying a callable to each element in turn, with the space reserved up
 * front; empty input gives an empty result.
 */
#pragma once

#include <type_traits>
#include <vector>

namespace zorbel {

// Maps every row, order kept.
template <typename Row, typename Map>
auto mapRows(const std::vector<Row>& rows, Map map) -> std::vector<std::invoke_result_t<Map&, const Row&>> {
    std::vector<std::invoke_result_t<Map&, const Row&>> mapped;
    mapped.reserve(rows.size());
    for (const Row& row : rows) mapped.push_back(map(row));
    return mapped;
}

}  // namespace zorbel
