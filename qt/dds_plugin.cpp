// The plug-in Qt's loader finds in imageformats/: the key "dds", its two MIME types (dds.json),
// and a reading handler for any device whose bytes start with "DDS ".
#include <QImageIOPlugin>

#include "qt/dds_handler.h"

namespace brellin::qt {

class DdsPlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "dds.json")

 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
    if (!format.isEmpty() && format.toLower() != "dds") return {};
    if (device == nullptr) return format.isEmpty() ? Capabilities() : Capabilities(CanRead);  // the list of formats
    return device->isOpen() && DdsHandler::HasMagic(device) ? Capabilities(CanRead) : Capabilities();
  }

  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
    auto* handler = new DdsHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("dds") : format);
    return handler;
  }
};

}  // namespace brellin::qt

#include "dds_plugin.moc"
