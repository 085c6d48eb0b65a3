in vec2 vLocal;
in vec2 vUv;
flat in vec2 vSize;
flat in vec4 vColor;
flat in vec4 vOutline;
flat in vec4 vShape;  // corner radius, rim width, fill, fill method; for text, its texels
uniform float uPixel;
uniform sampler2D uTex;
out vec4 frag;
void main() {
#if defined(TEXT)
    // Held inside the line's own texels on its page, as if it had the texture to itself.
    float a = texture(uTex, clamp(vUv, vShape.xy, vShape.zw)).a;
#if defined(RIM)
    // The rim: the letters' cover pushed out by its width (vSize, in texture units) eight ways,
    // with the letters over it.
    const vec2 kWays[8] = vec2[8](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0), vec2(-0.7071, 0.7071),
                                  vec2(-1.0, 0.0), vec2(-0.7071, -0.7071), vec2(0.0, -1.0), vec2(0.7071, -0.7071));
    float r = 0.0;
    for (int i = 0; i < 8; ++i) r = max(r, texture(uTex, clamp(vUv + kWays[i] * vSize, vShape.xy, vShape.zw)).a);
    float over = vColor.a * a;
    float under = vOutline.a * max(r, a) * (1.0 - over);
    float cover = over + under;
    frag = vec4((vColor.rgb * over + vOutline.rgb * under) / max(cover, 1e-4), cover);
#else
    frag = vec4(vColor.rgb, vColor.a * a);
#endif
#elif defined(PICTURE)
    frag = vColor * texture(uTex, vUv);
#else
    vec2 size = vSize;
    vec2 halfSize = size * 0.5;
    vec2 q = vLocal - halfSize;
#if SHAPE == 1
    vec2 b = abs(q) - halfSize;
    float d = max(b.x, b.y);
#elif SHAPE == 2
    float r = min(vShape.x, min(halfSize.x, halfSize.y));
    vec2 b = abs(q) - (halfSize - r);
    float d = length(max(b, 0.0)) + min(max(b.x, b.y), 0.0) - r;
#else
    float d = (length(q / halfSize) - 1.0) * min(halfSize.x, halfSize.y);
#endif
#if defined(FILL)
    float f;
    if (vShape.w < 0.5) f = vLocal.x / size.x;
    else if (vShape.w < 1.5) f = vLocal.y / size.y;
    else {
        float a = atan(q.x, q.y);
        if (a < 0.0) a += 6.2831853;
        f = a / 6.2831853;
    }
    if (f > vShape.z) discard;
#endif
    float cover = clamp(0.5 - d / uPixel, 0.0, 1.0);
    // Without a rim the outline colour is the fill's, so no branch is needed.
    vec4 c = mix(vOutline, vColor, clamp(0.5 - (d + vShape.y) / uPixel, 0.0, 1.0));
    frag = vec4(c.rgb, c.a * cover);
#endif
}
