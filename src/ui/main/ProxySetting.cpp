/*
 * PROXY's value for a network record; empty when off or when the address carries user info.
 */
#include "ui/main/ProxySetting.h"

#include "ui/dialogs/dlgProxy.h"
#include "ui/main/SettingRecords.h"

wxString ProxyValue(const NetworkParam& network)
{
    if (network.UseProxy != "1" || dlgProxy::HasUserInfo(network.ProxyAddr)) return wxString();
    return network.ProxyAddr + ":" + network.ProxyPort;
}
