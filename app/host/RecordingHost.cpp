/*
 * Plays the host by looking up each called method in a table of prepared answers and logging the
 * call with its time. Void and boolean calls both resolve through the same lookup by bare method
 * name, so one entry governs that name whatever its class path or signature. The log is what the
 * counting and the JSON output read.
 */
#include "app/host/RecordingHost.h"

namespace app {

RecordingHost::RecordingHost(std::function<double()> now) : now_(std::move(now)) {
  answers_["internetConnected"] = Answer::True;
}

void RecordingHost::answer(const std::string& name, Answer a) { answers_[name] = a; }

// An unknown word leaves the table as it was, so an earlier answer for that name still holds.
bool RecordingHost::answer(const std::string& name, const std::string& word) {
  if (word == "true") answer(name, Answer::True);
  else if (word == "false") answer(name, Answer::False);
  else if (word == "missing") answer(name, Answer::Missing);
  else return false;
  return true;
}

RecordingHost::Answer RecordingHost::answerFor(const std::string& name) const {
  auto it = answers_.find(name);
  return it == answers_.end() ? Answer::False : it->second;
}

bool RecordingHost::callStaticVoid(const std::string& classPath, const std::string& name,
                                   const std::string& signature) {
  bool found = answerFor(name) != Answer::Missing;
  calls_.push_back({classPath, name, signature, now_ ? now_() : 0.0, found, false});
  return found;
}

std::optional<bool> RecordingHost::callStaticBool(const std::string& classPath,
                                                  const std::string& name,
                                                  const std::string& signature) {
  Answer a = answerFor(name);
  bool found = a != Answer::Missing;
  bool value = a == Answer::True;
  calls_.push_back({classPath, name, signature, now_ ? now_() : 0.0, found, value});
  // The log holds false both for a missing method and for a plain "no"; the found flag tells them
  // apart.
  if (!found) return std::nullopt;
  return value;
}

size_t RecordingHost::count(const std::string& name) const {
  size_t n = 0;
  // Counts by name alone, including calls whose method counted as missing.
  for (auto& c : calls_) n += c.name == name;
  return n;
}

bv::Json RecordingHost::toJson() const { return hostCallsJson(calls_); }

bv::Json hostCallsJson(const std::vector<HostCall>& calls) {
  bv::Json::Array out;
  for (auto& c : calls) {
    bv::Json j = bv::Json::object();
    j.set("time", c.time);
    j.set("classPath", c.classPath);
    j.set("name", c.name);
    j.set("signature", c.signature);
    j.set("found", c.found);
    // A JNI signature ends with its return type and Z is boolean: "()Z" gets an answer entry,
    // "()V" does not.
    if (c.signature.size() >= 1 && c.signature.back() == 'Z') j.set("answer", c.answer);
    out.emplace_back(std::move(j));
  }
  return bv::Json(std::move(out));
}

}  // namespace app
