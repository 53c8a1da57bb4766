// The set dispatch of the wide kernels, written once: included inside the namespace of each
// level (set_scan_avx2.h, set_scan_avx512.h), after that level's matchers (ByteBroadcast,
// ByteClasses, ByteBitmap, UnitBroadcast, UnitLoop) and its limits (kBroadcastMaxMembers,
// kBroadcastMaxWork, kUnitBroadcastMaxMembers). No include guard: each level includes it once.

// Runs f(matcher) with the matcher for the byte set, for a string of len units. setLen >= 1.
// A short string with a small set is compared with each member: cheaper than building the
// tables that a long one repays.
template <typename F>
OZM_SCAN_INLINE int32_t withByteSet(const uint8_t* pSet, int32_t setLen, int32_t len, F f) {
    if (setLen <= kBroadcastMaxMembers && int64_t(len) * setLen <= kBroadcastMaxWork) {
        if (setLen <= 4) {
            if (setLen == 1) return f(ByteBroadcast<1>(pSet, 1));
            if (setLen == 2) return f(ByteBroadcast<2>(pSet, 2));
            return f(ByteBroadcast<4>(pSet, setLen));
        }
        if (setLen <= 8) return f(ByteBroadcast<8>(pSet, setLen));
        return f(ByteBroadcast<kBroadcastMaxMembers>(pSet, setLen));
    }
    ByteSetTables t;
    buildByteSetTables(pSet, setLen, &t);
    switch (t.form) {
        case ByteSetForm::Broadcast:
            if (t.members == 1) return f(ByteBroadcast<1>(t.member, 1));
            if (t.members == 2) return f(ByteBroadcast<2>(t.member, 2));
            return f(ByteBroadcast<3>(t.member, 3));
        case ByteSetForm::Classes:
            return f(ByteClasses(t));
        default:
            return f(ByteBitmap(t));
    }
}

// Runs f(matcher) with the matcher for the 16-bit set. setLen >= 1.
template <typename F>
inline int32_t withUnitSet(const uint16_t* pSet, int32_t setLen, F f) {
    switch (setLen) {
        case 1:
            return f(UnitBroadcast<1>(pSet, setLen));
        case 2:
            return f(UnitBroadcast<2>(pSet, setLen));
        case 3:
            return f(UnitBroadcast<3>(pSet, setLen));
        case 4:
            return f(UnitBroadcast<4>(pSet, setLen));
        case 5:
            return f(UnitBroadcast<5>(pSet, setLen));
        case 6:
            return f(UnitBroadcast<6>(pSet, setLen));
        case 7:
            return f(UnitBroadcast<7>(pSet, setLen));
        case 8:
            return f(UnitBroadcast<8>(pSet, setLen));
        default:
            if (setLen <= kUnitBroadcastMaxMembers) return f(UnitBroadcast<kUnitBroadcastMaxMembers>(pSet, setLen));
            return f(UnitLoop{pSet, setLen});
    }
}
