#pragma once
// SkinnedButton: the message box's button. Its face is stretched from the
// shared skin picture (one cell per state), and while it has the focus a
// soft spot of light runs clockwise around its border, one step of 6 pixels
// every 100 ms. It never draws the dashed focus frame.
//
//   event                       what happens
//   focus gained                light at (6, 0), timer started; no repaint
//   timer (every 100 ms)        AdvanceLight, repaint (first: light at 12, 0)
//   hover or leave fade         timer paused; each transition frame moves
//                               the light one step; timer resumed at its end
//   focus lost                  timer killed, repaint without the light
//
// The skin is decoded once per process, by the first skinned button created,
// and kept for the life of the process.
//
// Create with TextElement::Create (the element kind becomes
// kKindDialogButton). UI thread only, apart from the TextElement setters.

#include <functional>

#include "ui/controls/textelement/TextElement.h"

class SkinnedButton : public TextElement {
 public:
  // Edges the light runs along, clockwise.
  enum LightDirection : int {
    kLightAlongTop = 1,      // to the right
    kLightDownRight = 2,     // downwards
    kLightAlongBottom = 3,   // to the left
    kLightUpLeft = 4,        // upwards
  };
  static constexpr UINT kLightInterval = 100;  // milliseconds per step
  static constexpr float kLightStep = 6;       // pixels per step

  SkinnedButton() = default;
  ~SkinnedButton() override;

  // Moves the light one step clockwise around the border (element
  // coordinates); it turns at the corners (width - 2, height - 4 and 0).
  void AdvanceLight();

  bool LightRunning() const { return m_focused; }
  int LightDirectionNow() const { return m_lightDirection; }
  // Centre of the light in element coordinates.
  PointF LightPosition() const { return m_lightPosition; }

  // Called after every step of the light with its new centre (for tests and
  // tools that record the light's path). UI thread.
  using LightObserver = std::function<void(const PointF& centre)>;
  void SetLightObserver(LightObserver observer) { m_lightObserver = std::move(observer); }

  // The shared skin picture, decoded on first use; null when it cannot be
  // decoded. Borrowed: kept for the life of the process.
  static GpImage* Skin();
  // How many times the skin was decoded in this process (at most once).
  static int SkinDecodeCount();

 protected:
  bool DrawBackground(ElementPaint& paint, int state) override;
  bool DrawContent(ElementPaint& paint, int state, RectF& textRect, RectF& imageRect) override;
  int PreHandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void StartLightTimer();
  void StopLightTimer();
  void DrawLight(GpGraphics* graphics);
  UINT_PTR LightTimerId() { return reinterpret_cast<UINT_PTR>(this); }

  bool m_focused = false;
  int m_lightDirection = kLightAlongTop;
  PointF m_lightPosition{0, 0};
  LightObserver m_lightObserver;
};
