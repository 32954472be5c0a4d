#pragma once
// A JSON value read from text to be taken into a record once, then dropped: a large backup of
// many short values. Each value is a 16-byte node, the children of a container lie side by side,
// each key text is kept once however often it repeats, and a record takes the texts without a
// copy. It answers the record layer as nlohmann::json would: objects hold their keys sorted, a
// repeated key once with its last value.
//
//   CompactJsonBuilder builder;               // the JsonEvents of one value
//   read_json_text_events(text, builder);     // json_text.h
//   CompactJsonDocument document = std::move(builder).take();
//   std::optional<ProjectDetail> d = try_take<ProjectDetail>(document.root());
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "json/json_events.h"

namespace vellora::json {

class CompactJson {
 public:
  enum class Kind : std::uint8_t { null, boolean, integer, whole, floating, string, array, object };

  // Steps through a list's values, or an object's key and value pairs.
  template <class Node>
  class Iterator {
   public:
    Iterator(Node* at, std::size_t step) : at_(at), step_(step) {}
    const std::string& key() const { return *at_->text_; }
    Node& value() const { return at_[step_ - 1]; }
    Node& operator*() const { return value(); }
    Iterator& operator++() {
      at_ += step_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    Node* at_;
    std::size_t step_;
  };

  CompactJson() = default;  // null

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::null; }
  bool is_boolean() const { return kind_ == Kind::boolean; }
  bool is_number_integer() const { return kind_ == Kind::integer || kind_ == Kind::whole; }
  bool is_number_unsigned() const { return kind_ == Kind::whole; }
  bool is_number_float() const { return kind_ == Kind::floating; }
  bool is_string() const { return kind_ == Kind::string; }
  bool is_array() const { return kind_ == Kind::array; }
  bool is_object() const { return kind_ == Kind::object; }

  // Values of a list, keys of an object.
  std::size_t size() const { return is_object() ? count_ / 2 : count_; }
  CompactJson& operator[](std::size_t index) { return children_[index]; }
  const CompactJson& operator[](std::size_t index) const { return children_[index]; }
  Iterator<CompactJson> begin() { return {children_, step()}; }
  Iterator<CompactJson> end() { return {children_ + count_, step()}; }
  Iterator<const CompactJson> begin() const { return {children_, step()}; }
  Iterator<const CompactJson> end() const { return {children_ + count_, step()}; }

  // A number as T (bool for a boolean), converted as nlohmann::json converts it.
  template <class T>
  T get() const {
    switch (kind_) {
      case Kind::boolean:
        return static_cast<T>(boolean_);
      case Kind::integer:
        return static_cast<T>(integer_);
      case Kind::whole:
        return static_cast<T>(whole_);
      case Kind::floating:
        return static_cast<T>(floating_);
      default:
        return T{};
    }
  }

  // A string's text; the non-const form may be moved out.
  template <class Ref>
  requires std::is_same_v<Ref, const std::string&> Ref get_ref()
  const { return *text_; }
  template <class Ref>
  requires std::is_same_v<Ref, std::string&> Ref get_ref() { return *text_; }

 private:
  friend class CompactJsonBuilder;

  std::size_t step() const { return is_object() ? 2 : 1; }

  Kind kind_ = Kind::null;
  std::uint32_t count_ = 0;  // children: a list's values, an object's keys and values
  union {
    bool boolean_;
    std::int64_t integer_;
    std::uint64_t whole_ = 0;
    double floating_;
    std::string* text_;  // strings and keys
    CompactJson* children_;
  };
};

static_assert(sizeof(CompactJson) == 16);

// A value with everything its nodes refer to.
class CompactJsonDocument {
 public:
  CompactJson& root() { return root_; }
  const CompactJson& root() const { return root_; }

 private:
  friend class CompactJsonBuilder;

  CompactJson root_;
  std::vector<std::unique_ptr<CompactJson[]>> blocks_;  // one per container
  std::deque<std::string> texts_;                       // strings and keys, never moving
};

// Builds a document from the events of one JSON value; it checks no limit of its own, the reader
// that drives it does.
class CompactJsonBuilder final : public JsonEvents {
 public:
  bool null() override { return add(CompactJson{}); }
  bool boolean(bool value) override;
  bool number_integer(std::int64_t value) override;
  bool number_unsigned(std::uint64_t value) override;
  bool number_float(double value) override;
  bool string(std::string& value) override;
  bool key(std::string& key) override;
  bool start_object() override { return open(); }
  bool start_array() override { return open(); }
  bool end_object() override { return close(CompactJson::Kind::object); }
  bool end_array() override { return close(CompactJson::Kind::array); }
  void malformed(std::optional<std::size_t>) override {}

  // The value read, once its last container closed.
  CompactJsonDocument take() &&;

 private:
  bool add(CompactJson node);
  bool open();
  bool close(CompactJson::Kind kind);
  // Sorts an object's pairs by key and keeps one pair per key, with the last value.
  std::size_t sort_object(CompactJson* pairs, std::size_t count);

  CompactJsonDocument document_;
  std::vector<CompactJson> pending_;  // the values of the open containers, in order
  std::vector<std::size_t> starts_;   // where each open container's values start in pending_
  std::unordered_map<std::string_view, std::string*> keys_;
};

}  // namespace vellora::json
