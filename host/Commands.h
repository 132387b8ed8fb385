#pragma once

#include "host/Console.h"
#include "host/HostError.h"
#include "host/Words.h"

// The console's commands. Each reads all its words before it acts, so that a bad one changes nothing.

// StoreCommands.cpp
void SetItem(Console& console, Words& words);
void GetItem(Console& console, Words& words);
void AddUser(Console& console, Words& words);
void DeleteUser(Console& console, Words& words);
void ListUsers(Console& console, Words& words);

// LogCommands.cpp
void PrintHistory(Console& console, Words& words);
void PrintEvents(Console& console, Words& words);

// BoardCommands.cpp
void PresentCard(Console& console, Words& words);
void EnterPin(Console& console, Words& words);
void PressKey(Console& console, Words& words);
void SetInput(Console& console, Words& words);
void SetTamper(Console& console, Words& words);
void ReceiveDtmf(Console& console, Words& words);
void SendMessage(Console& console, Words& words);
void SetClock(Console& console, Words& words);
