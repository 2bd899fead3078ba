// Text from a TrueType font (FreeType): size, colour, outline, several lines, centred.
// Its content size is the laid-out text, known as soon as the text is set.
#pragma once

#include <memory>
#include <string>

#include "engine/core/DirectorPart.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace bv {

struct LabelStyle {
  std::string font = "arlrdbd.ttf";
  float size = 24;                  // design units (pixel height of the em)
  Color3B color{255, 255, 255};
  Color3B outlineColor{0, 0, 0};
  float outlineWidth = 0;           // design units; 0 = no outline
  enum class Align { Left, Center, Right } align = Align::Center;
};

class Label : public Node {
 public:
  static Ptr<Label> create(const std::string& text, LabelStyle style);
  Label() = default;
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  const LabelStyle& style() const { return style_; }

  void draw(DrawContext& ctx) override;
  const char* kindName() const override { return "Label"; }
  std::string textValue() const override { return text_; }

 private:
  void rebuild();
  std::string text_;
  LabelStyle style_;
  Ptr<Texture> texture_;
};

class Director;

// loaded font faces, by name
class FontCache final : public DirectorPart {
 public:
  // the director's faces, made on first use
  static FontCache& of(Director& director);
  FontCache();
  ~FontCache() override;
  // the bytes of the font files held (FreeType reads the faces from them)
  size_t byteSize() const;
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace bv
