// The SQL of one table on one engine, generated from its facts.
//
// Identifiers come only from the facts (quoted); every value is a parameter.
// A selection names the row id first, then every column in facts order, and
// is ordered by the table's order (its keys unless the facts say otherwise),
// NULLs first and text without regard to case, then by row id, so that the
// first row of a selection is always the same row.  Which keys restrict a
// selection (those given a value) picks one of several statements, each
// generated once.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "facts/TableFacts.h"
#include "kovacls/Statement.h"
#include "kovacls/TableObject.h"

namespace kovacls::detail {

class Engine;

class TableShape {
 public:
  TableShape(const schema::TableFacts& facts, Engine& engine);

  const schema::TableFacts& Facts() const { return facts_; }
  // The columns, facts order; -1 for a name the table does not have (exact
  // library name first, then without regard to ASCII case).
  int Find(std::string_view name) const;
  int ColumnCount() const { return static_cast<int>(facts_.columns.size()); }
  const schema::Column& ColumnAt(int i) const { return facts_.columns[static_cast<std::size_t>(i)]; }
  static SlotType SlotOf(const schema::Column& c);

  // Index of each key column, in key order; of the overriding key (-1: none).
  const std::vector<int>& Keys() const { return keys_; }
  int OverridingKey() const { return overriding_; }
  const std::vector<int>& AddNewArgs() const { return addNew_; }
  int NumberedKey() const { return numbered_; }
  const std::vector<int>& NumberScope() const { return scope_; }

  // Result slots of a selection: the row id, then every column.
  const std::vector<SlotType>& RowSlots() const { return rowSlots_; }
  // Parameter slots: every column (insert), every column and the row id
  // (update), the row id alone (delete).
  const std::vector<SlotType>& ColumnSlots() const { return columnSlots_; }
  const std::vector<SlotType>& UpdateSlots() const { return updateSlots_; }
  const std::vector<SlotType>& RowIdSlot() const { return rowIdSlot_; }

  // Keys whose bit is set restrict the selection, in key order; a limited
  // selection takes the most rows to give as its last parameter.
  const std::string& Select(unsigned restricting, bool limited = false);
  // A search (TableObject::Search): as Select, and then each condition of
  // `terms` restricts, with its parameters in that order; the rows are
  // ordered by `orderColumn` first, then as Select orders them.
  struct SearchTerm {
    int column;
    Compare how;
    std::size_t values;  // parameters of the condition: 1, or its list's length
  };
  const std::string& Search(unsigned restricting, const std::vector<SearchTerm>& terms, int orderColumn);
  const std::string& Insert() const { return insert_; }
  const std::string& Update() const { return update_; }
  const std::string& Delete() const { return delete_; }
  // MAX of the numbered key among rows whose scope columns equal the
  // parameters; a scope column whose bit is set is NULL instead (no parameter).
  const std::string& MaxNumber(unsigned nullScope);
  // How many rows hold a given value of the numbered key.
  const std::string& CountNumber() const { return countNumber_; }

  // Renumbering: the rows of one scope value with their numbers, in the
  // order of the present numbers; and the rows of a referring table.
  std::string RenumberRows() const;
  std::string RenumberSet() const;
  static std::string RefRows(const schema::Reference& ref, Engine& engine);
  static std::string RefSet(const schema::Reference& ref, Engine& engine);

 private:
  std::string Condition(int column) const;  // col = :param, by its key expression
  std::string KeyWhere(unsigned restricting) const;  // " WHERE ..." of the restricting keys, or empty

  const schema::TableFacts& facts_;
  Engine& engine_;
  std::unordered_map<std::string_view, int> byName_;
  std::vector<int> keys_, addNew_, scope_;
  int overriding_ = -1, numbered_ = -1;
  std::vector<SlotType> rowSlots_, columnSlots_, updateSlots_, rowIdSlot_;
  std::string columnList_, orderBy_;
  std::string insert_, update_, delete_, countNumber_;
  std::map<unsigned, std::string> selects_, maxNumbers_;
  std::map<std::string, std::string, std::less<>> searches_;
};

}  // namespace kovacls::detail
