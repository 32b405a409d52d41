// The program's lists: values kept in order in a standard container, walked with one built-in
// cursor that persists between calls, so a list carries one walk at a time; values appended
// while a walk runs are visited by it.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

/// Base of every list: the cursor and what any list answers.
class List {
 public:
  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  virtual ~List() = default;

  /// The name of the list's kind: "List" here, "Object_list" for every list of values.
  /// Part of the documented interface; no caller inside the program.
  virtual const char* className() const { return "List"; }
  /// Writes nothing: no value the program keeps in a list prints itself.
  /// Part of the documented interface; no caller inside the program.
  virtual void printCurrent() const {}
  virtual bool isEmpty() const { return size() == 0; }
  virtual bool hasCurrent() const { return m_Current != kNowhere; }
  /// True when the current value is the last one. Requires a current value.
  virtual bool atLast() const { return m_Current + 1 == size(); }
  /// A new, empty list of the kind that holds this list's values; the bare base makes none.
  /// Part of the documented interface; no caller inside the program.
  virtual std::unique_ptr<List> newList() const { return nullptr; }
  /// The number of values held.
  virtual size_t size() const = 0;

 protected:
  /// The cursor's position when it stands on no value.
  static constexpr size_t kNowhere = static_cast<size_t>(-1);
  /// The position of the current value, or kNowhere before a walk and after one ran off the
  /// end.
  size_t m_Current = kNowhere;
};

/// A list that owns values of type T. A pointer to a value stays valid until the next append.
template <typename T>
class Object_list : public List {
 public:
  const char* className() const override { return "Object_list"; }
  std::unique_ptr<List> newList() const override { return std::make_unique<Object_list<T>>(); }
  size_t size() const override { return m_Objects.size(); }

  /// Puts the cursor on the first value; that value, or null for an empty list.
  T* first() {
    m_Current = 0;
    return current();
  }
  /// Moves the cursor on (requires a current value); the new current value, or null once the
  /// last one was passed.
  T* next() {
    if (m_Current == kNowhere) return nullptr;
    ++m_Current;
    return current();
  }
  /// Appends `object` at the end; the cursor stays where it is.
  T& append(T object) {
    m_Objects.push_back(std::move(object));
    return m_Objects.back();
  }

  /// Walks in order without moving the cursor.
  typename std::vector<T>::iterator begin() { return m_Objects.begin(); }
  typename std::vector<T>::iterator end() { return m_Objects.end(); }
  typename std::vector<T>::const_iterator begin() const { return m_Objects.begin(); }
  typename std::vector<T>::const_iterator end() const { return m_Objects.end(); }
  /// The value at `index`, which must be below size().
  T& operator[](size_t index) { return m_Objects[index]; }
  const T& operator[](size_t index) const { return m_Objects[index]; }

 private:
  /// The value under the cursor; a cursor past the end goes nowhere and gives null.
  T* current() {
    if (m_Current >= m_Objects.size()) {
      m_Current = kNowhere;
      return nullptr;
    }
    return &m_Objects[m_Current];
  }

  std::vector<T> m_Objects;
};
