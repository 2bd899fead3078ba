/*
 * Turns a node and everything below it into JSON by recursion: a node writes its own fields first,
 * then its children in sorted order. The class name comes from the runtime type, and Autoplay
 * compares that same name to tell scenes apart.
 */
#include "app/headless/TreeDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace app {

std::string className(const bv::Node& node) {
  const char* mangled = typeid(node).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // engine classes read as their plain names
  if (name.rfind("bv::", 0) == 0) name = name.substr(4);
  return name;
}

bv::Json nodeJson(bv::Node& node) {
  bv::Json j = bv::Json::object();
  // The anchor is a fraction of the content size: 0.5, 0.5 on a 100 by 40 node is the local point
  // 50, 20, reported in world coordinates.
  bv::Vec2 world = node.convertToWorldSpace(
      {node.getAnchorPoint().x * node.getContentSize().width,
       node.getAnchorPoint().y * node.getContentSize().height});
  j.set("kind", className(node));
  if (auto p = node.pictureName(); !p.empty()) j.set("picture", p);
  if (auto t = node.textValue(); !t.empty()) j.set("text", t);
  j.set("tag", node.getTag());
  j.set("position", bv::Json::Array{world.x, world.y});
  j.set("contentSize", bv::Json::Array{node.getContentSize().width, node.getContentSize().height});
  j.set("scale", bv::Json::Array{node.getScaleX(), node.getScaleY()});
  j.set("rotation", node.getRotation());
  j.set("opacity", node.getOpacity());
  j.set("visible", node.isVisible());
  j.set("globalZ", node.getGlobalZOrder());
  j.set("actions", node.getNumberOfRunningActions());
  bv::Json children = bv::Json::array();
  for (bv::Node* c : node.sortedChildren()) children.push(nodeJson(*c));
  j.set("children", std::move(children));
  return j;
}

}  // namespace app
