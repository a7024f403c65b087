/*
 * Streams through the manifest's XML for an assemblyIdentity naming the common controls with a
 * version starting "6.". The ResourceSet overload hands the first manifest entry's bytes to the
 * span overload.
 */
#include "resources/Manifest.h"

#include "resources/ResourceSet.h"

#include <QByteArray>
#include <QXmlStreamReader>

bool RequestsVisualStyles(std::span<const std::byte> manifest)
{
    // fromRawData does not copy, so the reader parses the caller's bytes in place.
    QXmlStreamReader xml(QByteArray::fromRawData(reinterpret_cast<const char*>(manifest.data()), static_cast<qsizetype>(manifest.size())));
    // An assemblyIdentity outside dependentAssembly names the application itself and must not
    // count.
    bool inDependency = false;
    // Malformed XML also ends the loop, giving false unless a match came first.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("dependentAssembly"))
            inDependency = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("dependentAssembly"))
            inDependency = false;
        else if (inDependency && xml.isStartElement() && xml.name() == QLatin1String("assemblyIdentity")) {
            const auto attributes = xml.attributes();
            if (attributes.value(QLatin1String("name")).compare(QLatin1String("Microsoft.Windows.Common-Controls"), Qt::CaseInsensitive) == 0
                && attributes.value(QLatin1String("version")).startsWith(QLatin1String("6.")))
                return true;
        }
    }
    return false;
}

bool RequestsVisualStyles(const ResourceSet& resources)
{
    for (const ResourceEntry& entry : resources.Entries()) {
        if (entry.type == ResourceType::Manifest)
            return RequestsVisualStyles(entry.Bytes());
    }
    return false;
}
