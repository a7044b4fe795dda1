#pragma once
// Numbers of the external degas units' texts (resources/texts.txt).

namespace unittext {
constexpr int kNoModelWithId = 8360;     // link, identity
constexpr int kWrongModelWithId = 8361;  // link, identity
constexpr int kGivenUp = 8362;           // the link numbers
constexpr int kInfoTitle = 8363;         // link, identity
constexpr int kTooManyUnits = 8364;      // units asked, line, units used
constexpr int kValveOpen = 8365;
constexpr int kValveClosed = 8366;
constexpr int kCloseValve = 8367;
constexpr int kOpenValve = 8368;
constexpr int kSkipQuestion = 8369;      // port from 1
constexpr int kCancelQuestion = 8370;    // port from 1
constexpr int kStatusTitle = 8371;       // link, identity
constexpr int kMenu = 8372;
constexpr int kMenuStatus = 8373;
constexpr int kMenuStart = 8374;
constexpr int kMenuInfo = 8375;
constexpr int kMenuUnit = 8376;          // position from 1
constexpr int kIdle = 8377;
constexpr int kRamping = 8378;           // step, steps, soak temperature, ramp
constexpr int kSoaking = 8379;           // step, steps, soak temperature, minutes
constexpr int kActivityC = 8380;
constexpr int kLogStep = 8381;           // step, steps, soak, ramp, soak time
constexpr int kLogFinished = 8382;
constexpr int kLogTemperature = 8383;    // port, two temperatures
constexpr int kLogError = 8384;
constexpr int kLogK = 8385;              // port from 0
constexpr int kLogC = 8386;              // port from 1
constexpr int kErrorTemperature = 8387;  // link, port, two temperatures
constexpr int kErrorUnit = 8388;         // link
constexpr int kLogValveOpened = 8396;    // port from 1
constexpr int kLogValveClosed = 8397;    // port from 1
constexpr int kLogTemperatureSet = 8398; // value, port from 1
constexpr int kStartTitle = 8402;        // link, identity
constexpr int kTooManyFiles = 8403;      // free ports
constexpr int kInfoTcp = 8404;           // line name
constexpr int kInfoSerial = 8405;        // line name
constexpr int kNoModel = 8407;           // link
constexpr int kWrongModel = 8408;        // link
// The notice of a clamped ramp rate (a number of its own: 8622 names the
// imported high-pressure data).
constexpr int kRampClamped = 8623;       // the step's rate, the rate sent
// The analyzer's own degas unit in the unit menu (command base + 16 to 18).
constexpr int kAnalyzerUnitStatus = 8411;
constexpr int kAnalyzerUnitStart = 8412;
constexpr int kAnalyzerUnitInfo = 8413;
} // namespace unittext
