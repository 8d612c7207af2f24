// A dealing machine on bulk pipes at the level of the kernel's usbfs, so that the device
// layer's libusb back-end and libusb itself run unchanged against it. This test program
// defines open, close, read, lseek and ioctl: for the one node the fake stands behind they
// act as usbfs does (descriptors to read, the claim of interface 0, URBs submitted, reaped
// and discarded, an unplug), for everything else they pass the call on. The descriptor
// libusb polls is an eventfd that is writable exactly while a URB waits to be reaped, as a
// usbfs descriptor is.
//
// The machine's side: what the PC wrote (one string per OUT URB), data it sends (in
// 64-byte packets, a shorter one ending the PC's read), OUT transfers it holds back (a
// machine that does not take what is written), and an unplug. A responder may answer each
// write at once, as a machine does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace usbfs_fake {

constexpr unsigned char kInEndpoint = 0x81;
constexpr unsigned char kOutEndpoint = 0x02;
constexpr int kInterface = 0;

// The machine behind node (a path the device layer opens, as it spells it).
void Plug(const std::string& node);
// Every URB ends with "no device", and every later call on the descriptor fails so.
void Unplug();
// Waits (at most 5 s of the project clock; on the frozen clock, until nothing else can
// happen) until the device layer has closed the node: transfers still in flight after a
// cancel keep it open until libusb has reaped them.
bool WaitForClose();
// Forgets the machine (after a test, once its node is closed).
void Reset();

// Data the machine sends, cut into 64-byte packets (the last may be short).
void Send(const std::string& bytes);
// A packet of its own: shorter than 64 bytes, it ends the PC's read.
void SendPacket(const std::string& packet);
// While held, what the PC writes stays pending (the machine does not take it).
void HoldWrites(bool hold);
// Answers each write the moment it is taken: the bytes returned are sent.
void SetResponder(std::function<std::string(const std::string& written)> responder);

// What happened.
std::vector<std::string> Written();
int PendingReads();
int PendingWrites();
int Discards();
bool Claimed();
int OpenCount();

}  // namespace usbfs_fake
