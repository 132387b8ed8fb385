#include <utility>

#include "platform/util/Log.h"
#include "readers/osdp/Reader.h"

// Which replies count: one for each command, and from a secure reader only what it has signed.

namespace osdp {
namespace {

/// A reader that has lost the sequence or the session can still say so, with neither.
bool IsPlainRefusal(const Frame& reply) {
    return reply.security == Security::None && (reply.code == Code::Nak || reply.code == Code::Busy);
}

}  // namespace

bool Reader::OnFrame(Bytes bytes) {
    if (!m_record.secure)
        m_record.unansweredVisits = 0;
    else if (EndsRetiredSession())
        return true;
    const std::optional<Frame> reply = OnCheckCrc(bytes) ? ParseFrame(bytes) : std::nullopt;
    if (!reply) {
        OnBadCheck();
        return false;
    }
    if (m_services.debug) {
        kt_log_info("%s-%s-%d:485=%d Pd_add=%02x(%d) Status=%d(tq=%d) Recv Msg\n", KT_HERE, m_port + 1, Address(),
                    m_record.secure, StateNumber(), m_record.pollsOnly);
        DumpFrame(bytes);
    }
    if (!AnswersLastCommand(*reply))
        return true;

    m_record.awaitsReply = false;
    if (m_record.secure)
        OnSecureReply(*reply);
    else
        OnPlainReply(*reply);
    return true;
}

void Reader::OnBadCheck() {
    if (CountError(Health::BadFrames) && m_record.errors % kLogErrorsEvery == 0)
        kt_log_err("%s-%s-%d:OSDP(RS485=%d pd=%d)CRC ERROR,need Retry\n", KT_HERE, m_port + 1, m_slot);
}

bool Reader::AnswersLastCommand(const Frame& reply) const {
    if (!m_record.awaitsReply || !(reply.address & kReplyBit))
        return false;
    if (!m_record.secure && reply.security != Security::None)
        return false;
    // Only signed does a secure reader's BUSY count: else anybody on the wire could keep the reader waiting, while it
    // seemed well. The command goes out again.
    if (m_record.secure && IsPlainRefusal(reply) && reply.code == Code::Busy)
        return false;
    return IsPlainRefusal(reply) || (reply.control & kSequenceMask) == (m_record.control & kSequenceMask);
}

void Reader::OnPlainReply(const Frame& reply) {
    // What a reader has kept through a long silence is stale, so it starts over.
    if (std::exchange(m_record.probing, false)) {
        SetStatus(State::Start);
        return;
    }
    Accept(reply);
    Handle(reply.code, reply.data);
}

void Reader::OnSecureReply(const Frame& reply) {
    if (m_record.state == State::KeyChange)
        return OnKeySetReply(reply);
    if (IsPlainRefusal(reply)) {
        if (!HasSession())
            OnKeyRefused();
        OnProcNAK(reply.data, /*authentic=*/false);
    } else if (m_record.channel && m_record.channel->Awaits(reply)) {
        OnHandshakeReply(reply);
    } else if (!m_record.channel || !m_record.channel->Verify(reply)) {
        OnBadMac(reply.code);
    } else {
        OnSignedReply(reply);
    }
}

void Reader::OnKeySetReply(const Frame& reply) {
    // Nothing unsigned answers it, or ends the change: the same KEYSET goes again.
    if (m_record.channel->Verify(reply))
        OnSignedReply(reply);
    else
        m_record.awaitsReply = true;
}

void Reader::OnSignedReply(const Frame& reply) {
    Accept(reply);
    if (reply.code != Code::Nak)
        m_record.errors = 0;
    if (const std::optional<Buffer> data = m_record.channel->DataOf(reply))
        Handle(reply.code, *data);
}

void Reader::OnHandshakeReply(const Frame& reply) {
    SecureChannel& channel = *m_record.channel;
    if (reply.code == Code::InitialMac) {
        if (!channel.OnProcRMAC_I(reply))
            return OnBadMac(reply.code);
        Accept(reply);
        SetStatus(m_record.pollsOnly ? State::SecurePolling : State::Identification);
    } else if (channel.OnProcCCRYPT(reply)) {
        Accept(reply);
        m_record.errors = 0;
        m_keys.OnProven(m_address, channel.BaseKey());
        SetStatus(State::Handshake);
    } else {
        kt_log_err("%s-%s-%d:OSDP_RS485=%d pd=%d status=%d pd_cryptogram verify failed!\n", KT_HERE, m_port + 1, m_slot,
                   StateNumber());
        CountError(Health::SecureChannelRefused);
        OnKeyRefused();
        SetStatus(State::Start);
    }
}

void Reader::OnKeyRefused() {
    // That nothing signed it matters little: the key change has already told that the reader may have another key.
    if (!m_keys.IsLockedOut(m_address) || StoredHealth() == Health::SecureChannelRefused)
        return;
    ReportMissedChange(m_port, m_slot, Address());
}

bool Reader::EndsRetiredSession() {
    if (!m_record.channel || m_keys.Accepts(m_address, m_record.channel->BaseKey()))
        return false;
    SetStatus(State::Start);
    return true;
}

void Reader::OnBadMac(Code code) {
    kt_log_err("%s-%s-%d:OSDP_RS485=%d pd=%d status=%d mac check err\n", KT_HERE, m_port + 1, m_slot, StateNumber());
    CountError(Health::BadFrames);
    if (code == Code::Ack)
        Report(m_record.pollsOnly ? Health::SecurityMismatch : Health::BadFrames);
    SetStatus(State::Start);
}

void Reader::Accept(const Frame& reply) {
    m_record.unansweredVisits = 0;
    m_record.control = NextControl(m_record.secure, reply.control);
}

}  // namespace osdp
