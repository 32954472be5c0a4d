/*
 * Turns the reader's events into a CompactJsonDocument. While a container is open, scalars and
 * keys collect in pending_; closing the container copies its run of pending_ into a block of its
 * own, and that block becomes the children of the container's node. A value with no open container
 * becomes the root. Texts live in the document's deque, and keys_ maps each key's text to its
 * single copy.
 */
#include "json/compact_json.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace vellora::json {

bool CompactJsonBuilder::boolean(bool value) {
  CompactJson node;
  node.kind_ = CompactJson::Kind::boolean;
  node.boolean_ = value;
  return add(node);
}

bool CompactJsonBuilder::number_integer(std::int64_t value) {
  CompactJson node;
  node.kind_ = CompactJson::Kind::integer;
  node.integer_ = value;
  return add(node);
}

bool CompactJsonBuilder::number_unsigned(std::uint64_t value) {
  CompactJson node;
  node.kind_ = CompactJson::Kind::whole;
  node.whole_ = value;
  return add(node);
}

bool CompactJsonBuilder::number_float(double value) {
  CompactJson node;
  node.kind_ = CompactJson::Kind::floating;
  node.floating_ = value;
  return add(node);
}

bool CompactJsonBuilder::string(std::string& value) {
  CompactJson node;
  node.kind_ = CompactJson::Kind::string;
  // The deque never moves its elements as it grows, so the node's pointer stays valid; the value
  // is moved out of the reader's string.
  node.text_ = &document_.texts_.emplace_back(std::move(value));
  return add(node);
}

bool CompactJsonBuilder::key(std::string& key) {
  CompactJson node;
  node.kind_ = CompactJson::Kind::string;
  // A repeated key points to the text kept for its first occurrence, which lets sort_object tell
  // equal keys apart by pointer alone.
  if (const auto found = keys_.find(key); found != keys_.end()) {
    node.text_ = found->second;
  } else {
    node.text_ = &document_.texts_.emplace_back(std::move(key));
    keys_.emplace(*node.text_, node.text_);
  }
  pending_.push_back(node);
  return true;
}

bool CompactJsonBuilder::add(CompactJson node) {
  if (starts_.empty()) {
    document_.root_ = node;
  } else {
    pending_.push_back(node);
  }
  return true;
}

bool CompactJsonBuilder::open() {
  // Remembers where this container's values begin, so nested containers stack on one shared
  // pending_.
  starts_.push_back(pending_.size());
  return true;
}

bool CompactJsonBuilder::close(CompactJson::Kind kind) {
  const std::size_t start = starts_.back();
  starts_.pop_back();
  std::size_t count = pending_.size() - start;
  CompactJson node;
  node.kind_ = kind;
  if (count > 0) {
    auto block = std::make_unique<CompactJson[]>(count);
    std::copy(pending_.begin() + static_cast<std::ptrdiff_t>(start), pending_.end(), block.get());
    // For an object, count drops to the number of nodes kept once repeated keys are removed.
    if (kind == CompactJson::Kind::object) count = sort_object(block.get(), count);
    node.children_ = block.get();
    document_.blocks_.push_back(std::move(block));
  } else {
    node.children_ = nullptr;
  }
  node.count_ = static_cast<std::uint32_t>(count);
  pending_.resize(start);
  return add(node);
}

std::size_t CompactJsonBuilder::sort_object(CompactJson* pairs, std::size_t count) {
  const std::size_t keys = count / 2;
  const auto key_of = [&](std::size_t pair) -> const std::string& {
    return *pairs[2 * pair].text_;
  };
  std::vector<std::size_t> order(keys);
  std::iota(order.begin(), order.end(), 0);
  // Stable, so that of pairs with one key the last in the text comes last.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key_of(a) < key_of(b); });
  std::vector<CompactJson> sorted;
  sorted.reserve(count);
  for (std::size_t i = 0; i < keys; ++i) {
    // Keys are kept once, so one key is one text.
    if (i + 1 < keys && pairs[2 * order[i]].text_ == pairs[2 * order[i + 1]].text_) continue;
    sorted.push_back(pairs[2 * order[i]]);
    sorted.push_back(pairs[2 * order[i] + 1]);
  }
  std::copy(sorted.begin(), sorted.end(), pairs);
  return sorted.size();
}

CompactJsonDocument CompactJsonBuilder::take() && {
  return std::move(document_);
}

}  // namespace vellora::json
