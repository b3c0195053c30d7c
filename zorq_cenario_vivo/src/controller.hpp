// The change notifier through which an animated scene learns the running device and the
// effective graphics settings. A concrete controller (the menu scenery's) keeps the effective
// settings for the current device and selection, recomputes them in its `updateDevice` and
// then lets this class store the device and notify.
//
//   connect(&controller, &GraphicsController::changed, scene, [&] { ... controller.effective() ... });
//   controller.updateDevice(device.copyWith(GraphicsPressure::critical));
#pragma once

#include "zorq_cenario_vivo/src/graphics.hpp"

#include <QObject>

class GraphicsController : public QObject {
  Q_OBJECT

public:
  explicit GraphicsController(GraphicsDevice device, QObject* parent = nullptr);

  const GraphicsDevice& device() const { return _device; }
  bool disposed() const { return _disposed; }
  // The settings in force for the current device and selection.
  virtual const EffectiveGraphics& effective() const = 0;

  // Stores the device and notifies; does nothing once disposed.
  virtual void updateDevice(const GraphicsDevice& device);
  // Sets the disposed flag and releases every listener.
  void dispose();

signals:
  void changed();

protected:
  // Notifies the listeners unless disposed.
  void notifyListeners();

private:
  GraphicsDevice _device;
  bool _disposed = false;
};
