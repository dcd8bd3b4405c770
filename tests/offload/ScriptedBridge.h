// A bridge of the test's own for the offload programs: registered as
// QXRBKOVA, it hands out the rows of scripted notices the way the real bridge
// does (one row per request, "0307" once an entity's rows are out, the rows
// of a child entity being those of the parent row handed out last), and it
// remembers every request it saw.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "batchrt/Programs.h"

namespace offloadtest {

// One row of an entity, as its display record, with the rows below it; a row
// with a failure status answers that status (and return code `code`)
// instead.  `keys` are request-record positions that the bridge writes beside
// the record when it hands the row out.
struct Row {
  std::string data;
  std::map<std::string, std::vector<Row>> children;
  std::string failure;
  std::string code = "0326";
  std::vector<std::pair<std::size_t, std::string>> keys = {};
};

// A display record: `text` placed at each notice-record position (counted
// from 0, the record code being positions 0-3), spaces elsewhere.
std::string Display(std::initializer_list<std::pair<std::size_t, std::string_view>> pieces);

struct SeenRequest {
  std::string head;     // record positions 0-25
  std::string callerArea;  // positions 850-898
  bool keysBlank;       // the key area 991-1492 held only spaces
  std::string dataHead;  // the first 13 characters of the data area
};

class ScriptedBridge {
 public:
  // The notice's transaction row (id at record positions 44-52) and its rows.
  void AddNotice(const std::string& id, Row transaction) { notices_[id] = std::move(transaction); }
  // Registers this object as QXRBKOVA.  REQUIRES: it outlives the run.
  void Register();

  const std::vector<SeenRequest>& Requests() const { return requests_; }

 private:
  std::int32_t Answer(batchrt::Parameters parameters);
  void HandOut(std::span<char> record, const Row& row);

  std::map<std::string, Row> notices_;
  std::map<std::string, const std::vector<Row>*> lists_;
  std::map<std::string, std::size_t> positions_;
  std::vector<SeenRequest> requests_;
};

}  // namespace offloadtest
