// Finding the COM ports of the USB-serial adapters that loggers use. The
// device setup library is loaded at run time so that the program also starts
// where it is missing.
#pragma once

#include <vector>

#include "utString.h"

// Appends the present COM ports whose device description contains text (all
// when text is null), each port once; returns how many it appended.
int FindSerialPortsByDescription(const char* text, std::vector<unsigned>& ports);

// Both empty the lists and fill them with the ports and their descriptions.
// False (last error 120 when the library or a function is missing) when the
// device list cannot be obtained.
bool EnumSerialPortsSetupApiInterface(std::vector<unsigned>& ports, std::vector<utString_C>& names);
bool EnumSerialPortsSetupApiClass(std::vector<unsigned>& ports, std::vector<utString_C>& names);

// Not empty and only decimal digits (and ':' when allowed).
bool IsPortNumberText(const wchar_t* text, bool colonAllowed);

// Every port 1..255 that opens or is busy.
bool EnumSerialPortsCreateFile(std::vector<unsigned>& ports);
// "COMn" DOS device names (NT family only).
bool EnumSerialPortsQueryDosDevice(std::vector<unsigned>& ports);
// Ports 1..255 whose default configuration can be read.
bool EnumSerialPortsDefaultConfig(std::vector<unsigned>& ports);
// "COMn" and "COMn:" of the spooler's port list.
bool EnumSerialPortsEnumPorts(std::vector<unsigned>& ports);
// "COMn" and "COMn:" DeviceIDs of the management service's serial port
// instances, with each instance's name; true when the enumeration started.
bool EnumSerialPortsWmi(std::vector<unsigned>& ports, std::vector<utString_C>& names);
// Both setup-library methods, concatenated; returns the total.
int ListSerialPortsWithNames(std::vector<unsigned>& ports, std::vector<utString_C>& names);
// Both setup-library methods and the management service, matching ports
// (all when text is null) appended in ascending order; returns how many.
int FindSerialPortsAllMethods(const char* text, std::vector<unsigned>& ports);
// The ports of the installed modems whose name contains text, once each.
int FindModemPortsByName(const wchar_t* text, std::vector<unsigned>& ports);
