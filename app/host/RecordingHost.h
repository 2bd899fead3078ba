// A host that records every call and answers boolean methods from a table; it sends no
// callbacks of its own. The headless runner's default (`--host record`).
//
// Defaults: every method exists; "internetConnected" answers true (the network is up) and every
// other boolean method ("displayAppLovinFullAd", "displayAppLovinRewardAd", ...) answers false,
// so the ad walks fall back to their next network. `answer` changes one method.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/services/Services.h"

namespace app {

struct HostCall {
  std::string classPath, name, signature;
  double time = 0;     // virtual seconds when it was called
  bool found = true;   // false when the method counted as missing
  bool answer = false; // what a boolean method answered
};

class RecordingHost final : public bv::Host {
 public:
  enum class Answer { True, False, Missing };

  // `now` gives the virtual time recorded with each call (0 when not given)
  explicit RecordingHost(std::function<double()> now = {});

  // what method `name` does from now on; for a void method True and False both mean it exists
  void answer(const std::string& name, Answer a);
  // "true", "false" or "missing"; false for any other word
  bool answer(const std::string& name, const std::string& word);

  bool callStaticVoid(const std::string& classPath, const std::string& name,
                      const std::string& signature) override;
  std::optional<bool> callStaticBool(const std::string& classPath, const std::string& name,
                                     const std::string& signature) override;

  const std::vector<HostCall>& calls() const { return calls_; }
  // the calls of method `name`
  size_t count(const std::string& name) const;
  void clear() { calls_.clear(); }
  // every call in order: class path, name, signature, time, and whether it was found
  bv::Json toJson() const;

 private:
  Answer answerFor(const std::string& name) const;

  std::function<double()> now_;
  std::map<std::string, Answer> answers_;
  std::vector<HostCall> calls_;
};

// the calls as the state dump lists them
bv::Json hostCallsJson(const std::vector<HostCall>& calls);

}  // namespace app
