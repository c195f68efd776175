#include "iptv_setup_ip.h"

#include "resource_ids.h"

IPTV_SETUP_IP::IPTV_SETUP_IP(QWidget* parent) : Dialog(kweave::res::IDD_SETUP_IP, parent) {}
